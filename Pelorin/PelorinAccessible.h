#pragma once
// The image control as assistive technology sees it: a graphic named after its accessible name
// (else the file name of its location), described by the picture's size and when it was last
// modified (then by its accessibleDescription, when it has one), busy while it downloads.

#include <QAccessibleWidget>

class TPelorin;

class TPelorinAccessible : public QAccessibleWidget {
public:
    explicit TPelorinAccessible(TPelorin* control);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // Lets Qt find this interface for every control, and tells assistive technology when the
    // control's name, description or busy state changes. Called by each control's constructor.
    static void Attach(TPelorin& control);

private:
    TPelorin* Control() const;
};
