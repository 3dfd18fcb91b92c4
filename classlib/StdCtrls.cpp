#include "classlib/StdCtrls.h"

#include "classlib/FittingItemDelegate.h"
#include "classlib/Thread.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace classlib {

// ---- TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner), FLabel(new QLabel) {
    FLabel->setTextFormat(Qt::PlainText);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetInnerWidget(FLabel);
    AdjustSize();
}

const TClassInfo& TLabel::StaticClass() {
    static const TClassInfo info{
        "TLabel",
        &TGraphicControl::StaticClass(),
        {
            MakeProp<TLabel, bool>("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true),
            MakeProp<TLabel, std::string>("Caption", &TLabel::Caption, &TLabel::SetCaption,
                                          std::string()),
        },
        [](TComponent* owner) -> TComponent* { return new TLabel(owner); }};
    return info;
}

void TLabel::SetCaption(const std::string& value) {
    RunOnUiThread(this, [&] {
        if (value == FCaption)
            return;
        FCaption = value;
        FLabel->setText(QString::fromStdString(value));
        AdjustSize();
    });
}

void TLabel::SetAutoSize(bool value) {
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    AdjustSize();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustSize();
}

void TLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        AdjustSize();
    TGraphicControl::changeEvent(event);
}

void TLabel::AdjustSize() {
    // A stored size read after the caption would undo it: Loaded sizes the label once read.
    if (FAutoSize && !IsLoading())
        resize(FLabel->sizeHint());
}

// ---- TButton

TButton::TButton(TComponent* owner) : TWinControl(owner), FButton(new QPushButton) {
    SetInnerWidget(FButton);
    SetTabStop(true);
    QObject::connect(FButton, &QPushButton::clicked, this,
                     [this] { Guarded([this] { Click(); }); });
}

const TClassInfo& TButton::StaticClass() {
    static const TClassInfo info{
        "TButton",
        &TWinControl::StaticClass(),
        {MakeProp<TButton, std::string>("Caption", &TButton::Caption, &TButton::SetCaption,
                                        std::string())},
        [](TComponent* owner) -> TComponent* { return new TButton(owner); }};
    return info;
}

void TButton::SetCaption(const std::string& value) {
    FCaption = value;
    FButton->setText(QString::fromStdString(value));
}

// ---- TListBox

TListBox::TListBox(TComponent* owner) : TWinControl(owner), FList(new QListWidget) {
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setItemDelegate(new TFittingItemDelegate(FList));
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetInnerWidget(FList);
    SetTabStop(true);
    QObject::connect(FList, &QListWidget::itemClicked, this,
                     [this] { Guarded([this] { Click(); }); });
}

const TClassInfo& TListBox::StaticClass() {
    static const TClassInfo info{
        "TListBox",
        &TWinControl::StaticClass(),
        {
            MakeProp<TListBox, int>("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight,
                                    16),
            MakeProp<TListBox, std::vector<std::string>>("Items", &TListBox::Items,
                                                         &TListBox::SetItems),
            MakeProp<TListBox, bool>("Sorted", &TListBox::Sorted, &TListBox::SetSorted, false),
        },
        [](TComponent* owner) -> TComponent* { return new TListBox(owner); }};
    return info;
}

std::vector<std::string> TListBox::Items() const {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(FList->count()));
    for (int i = 0; i < FList->count(); ++i)
        items.push_back(FList->item(i)->text().toStdString());
    return items;
}

void TListBox::SetItems(const std::vector<std::string>& value) {
    FList->clear();
    for (const std::string& item : value)
        FList->addItem(QString::fromStdString(item));
    if (FSorted)
        FList->sortItems();
}

int TListBox::ItemIndex() const {
    const QListWidgetItem* current = FList->currentItem();
    return current && current->isSelected() ? FList->currentRow() : -1;
}

void TListBox::SetItemIndex(int value) {
    if (value < 0 || value >= FList->count()) {
        FList->setCurrentRow(-1);
        FList->clearSelection();
        return;
    }
    FList->setCurrentRow(value, QItemSelectionModel::ClearAndSelect);
}

void TListBox::SetSorted(bool value) {
    FSorted = value;
    FList->setSortingEnabled(value);
    if (value)
        FList->sortItems();
}

} // namespace classlib
