#pragma once
/// @file
/// Reading and writing components in the text form format:
///
///     object Form1: TForm1
///       Caption = 'Viewer'
///       object Panel1: TPanel
///         WebPicture.Data = {
///           FFD8FFE0...}
///       end
///     end
///
/// Objects nest for owned controls; one "Property = value" a line (dotted names for nested
/// persistents); integers, 'strings' (with '' and \#nn escapes, + continuation), identifiers, sets
/// [a, b], string lists ( 'a' 'b' ), binary data { hex }, and events by the name of a method of
/// the root. Malformed text raises Exception naming the line and what was expected; nothing
/// half-built is left behind.

#include "classlib/Export.h"

#include <string>
#include <string_view>

namespace classlib {

class TComponent;

/// Creates the root object from the class registry, owned by owner, and reads it with its
/// children. Every component read gets Loaded once all are read.
PELORIN_CLASSLIB_EXPORT TComponent* ReadComponentFromText(std::string_view text, TComponent* owner);
/// Reads a form into an existing root, whose class must be the one the text names.
PELORIN_CLASSLIB_EXPORT void ReadRootFromText(std::string_view text, TComponent& root);
/// Writes a component and its children. With an ancestor (the same form as its ancestor class
/// builds it), only what differs from the ancestor is written.
PELORIN_CLASSLIB_EXPORT std::string WriteComponentToText(TComponent& root,
                                                         TComponent* ancestor = nullptr);

} // namespace classlib
