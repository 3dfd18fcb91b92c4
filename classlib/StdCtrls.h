#pragma once
// Standard controls: a label, a push button and a list box, each a Qt widget inside.

#include "classlib/Export.h"
#include "classlib/GraphicControl.h"

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace classlib {

// Text on its parent's background. Clicks reach the label itself.
class PELORIN_CLASSLIB_EXPORT TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // Plain text. Default empty. May be written from any thread (see Controls.h).
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    // While True, the label sizes itself to its text in its font. Default True.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    void Loaded() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void AdjustSize();

    QLabel* FLabel;
    std::string FCaption;
    bool FAutoSize = true;
};

// A push button; OnClick runs when it is clicked. TabStop defaults to True.
class PELORIN_CLASSLIB_EXPORT TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // Default empty; "&" marks the mnemonic.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);

protected:
    bool TabStopDefault() const override { return true; }

private:
    QPushButton* FButton;
    std::string FCaption;
};

// A list of strings with at most one selected. TabStop defaults to True. It scrolls up and down
// only: an entry too long for its width ends in an ellipsis and shows in full as its tooltip.
class PELORIN_CLASSLIB_EXPORT TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);

    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // The entries, in display order. Writing replaces them and clears the selection.
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& value);
    // The selected entry's index, -1 when none. Writing selects that entry; -1 or an index out
    // of range clears the selection.
    int ItemIndex() const;
    void SetItemIndex(int value);
    // Stored for the layout; entries take their font's height. Default 16.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value) { FItemHeight = value; }
    // While True, the entries are kept in alphabetical order. Default False.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);

protected:
    bool TabStopDefault() const override { return true; }

private:
    QListWidget* FList;
    int FItemHeight = 16;
    bool FSorted = false;
};

} // namespace classlib
