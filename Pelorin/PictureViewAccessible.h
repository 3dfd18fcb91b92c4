#pragma once
// The picture view as assistive technology sees it: a graphic described by the picture's size
// and the zoom in percent.

#include <QAccessibleWidget>

class TPictureView;

class TPictureViewAccessible : public QAccessibleWidget {
public:
    explicit TPictureViewAccessible(TPictureView* view);

    QString text(QAccessible::Text t) const override;

    // Lets Qt find this interface for every view, and tells assistive technology when the
    // description changes. Called by each view's constructor.
    static void Attach(TPictureView& view);

private:
    TPictureView* View() const;
};
