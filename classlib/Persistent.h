#pragma once
/// @file
/// Objects that can be assigned to each other and stored in a form file.

#include "classlib/Export.h"
#include "classlib/Object.h"

#include <functional>
#include <string>

namespace classlib {

class TStream;
class TPersistent;

/// What DefineProperties talks to while a form is read or written: the reader calls back the
/// read function of the property it is reading; the writer calls the write function when
/// hasData says the property is to be stored.
class PELORIN_CLASSLIB_EXPORT TFiler {
public:
    /// A reader or writer is destroyed through this base.
    virtual ~TFiler() = default;
    /// Declares a property stored as binary data under the given name, read and written
    /// through a stream of its bytes.
    virtual void DefineBinaryProperty(const std::string& name,
                                      const std::function<void(TStream&)>& readData,
                                      const std::function<void(TStream&)>& writeData,
                                      bool hasData) = 0;
    /// While writing a form that inherits from an ancestor: the ancestor's counterpart of the
    /// object being written. Null otherwise.
    TPersistent* Ancestor() const { return FAncestor; }
    /// Sets Ancestor; the form writer does, for each object it writes.
    void SetAncestor(TPersistent* ancestor) { FAncestor = ancestor; }

private:
    TPersistent* FAncestor = nullptr;
};

/// An object that can copy another of its kind (Assign) and be stored in a form file: its
/// published properties, and what DefineProperties adds.
class PELORIN_CLASSLIB_EXPORT TPersistent : public TObject {
public:
    /// The class information of TPersistent.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// Copies the source into this object. The base asks the source to AssignTo this object and
    /// raises Exception for a null source.
    virtual void Assign(TPersistent* source);
    /// Properties stored in a form besides the published ones (binary data, for instance). The
    /// base defines none.
    virtual void DefineProperties(TFiler& filer);

protected:
    /// Copies this object into dest, for dest's Assign. The base raises Exception "Cannot assign
    /// a <source> to a <dest>".
    virtual void AssignTo(TPersistent* dest);
};

} // namespace classlib
