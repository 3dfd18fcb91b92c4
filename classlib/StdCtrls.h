#pragma once
/// @file
/// Standard controls: a label, a push button and a list box, each a Qt widget inside.

#include "classlib/Export.h"
#include "classlib/GraphicControl.h"

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace classlib {

/// Text on its parent's background. Clicks reach the label itself.
class PELORIN_CLASSLIB_EXPORT TLabel : public TGraphicControl {
public:
    /// An empty label, owned by owner.
    explicit TLabel(TComponent* owner);

    /// The class information of TLabel.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// Plain text. Default empty.
    const std::string& Caption() const { return FCaption; }
    /// Sets Caption. May be called from any thread (see Controls.h).
    void SetCaption(const std::string& value);
    /// While True, the label sizes itself to its text in its font. Default True.
    bool AutoSize() const { return FAutoSize; }
    /// Sets AutoSize.
    void SetAutoSize(bool value);

    /// Sizes the label to its text once a form has set all its properties.
    void Loaded() override;

protected:
    /// Sizes the label to its text again when its font changes.
    void changeEvent(QEvent* event) override;

private:
    void AdjustSize();

    QLabel* FLabel;
    std::string FCaption;
    bool FAutoSize = true;
};

/// A push button; OnClick runs when it is clicked. TabStop defaults to True.
class PELORIN_CLASSLIB_EXPORT TButton : public TWinControl {
public:
    /// A button without a caption, owned by owner.
    explicit TButton(TComponent* owner);

    /// The class information of TButton.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// The text on the button. Default empty; "&" marks the mnemonic.
    const std::string& Caption() const { return FCaption; }
    /// Sets Caption.
    void SetCaption(const std::string& value);

protected:
    /// True: Tab reaches a button.
    bool TabStopDefault() const override { return true; }

private:
    QPushButton* FButton;
    std::string FCaption;
};

/// A list of strings with at most one selected. TabStop defaults to True. It scrolls up and down
/// only: an entry too long for its width ends in an ellipsis and shows in full as its tooltip.
/// OnClick runs when an entry is clicked.
class PELORIN_CLASSLIB_EXPORT TListBox : public TWinControl {
public:
    /// An empty list, owned by owner.
    explicit TListBox(TComponent* owner);

    /// The class information of TListBox.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// The entries, in display order.
    std::vector<std::string> Items() const;
    /// Replaces the entries and clears the selection.
    void SetItems(const std::vector<std::string>& value);
    /// The selected entry's index, -1 when none.
    int ItemIndex() const;
    /// Selects that entry; -1 or an index out of range clears the selection.
    void SetItemIndex(int value);
    /// The entries' height. Stored for the layout; entries take their font's height. Default 16.
    int ItemHeight() const { return FItemHeight; }
    /// Sets ItemHeight.
    void SetItemHeight(int value) { FItemHeight = value; }
    /// While True, the entries are kept in alphabetical order. Default False.
    bool Sorted() const { return FSorted; }
    /// Sets Sorted; turning it on sorts the entries.
    void SetSorted(bool value);

protected:
    /// True: Tab reaches a list.
    bool TabStopDefault() const override { return true; }

private:
    QListWidget* FList;
    int FItemHeight = 16;
    bool FSorted = false;
};

} // namespace classlib
