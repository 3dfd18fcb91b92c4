#include "classlib/ComCtrls.h"
#include "classlib/ExtCtrls.h"
#include "classlib/FormStream.h"
#include "classlib/Forms.h"
#include "classlib/GraphicControl.h"
#include "classlib/StdCtrls.h"

#include "support/ListTooltip.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolTip>

#include <cstdint>
#include <string>
#include <vector>

using namespace classlib;

namespace {

const QColor kBackground(0, 160, 0);

// A parent with a plain background, holding the control under test at (10, 20), 30 x 40.
struct TStage {
    TStage() {
        parent.resize(100, 100);
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, kBackground);
        parent.setPalette(palette);
    }
    TWinControl parent{nullptr};
};

// Fills far beyond its bounds, marks its own (0, 0), and records what Paint saw.
class TProbeControl : public TGraphicControl {
public:
    explicit TProbeControl(int dpi = 0) : TGraphicControl(nullptr), FDpi(dpi) {}

    bool HadHandle = false;
    int PaintedDpiX = 0;
    int PaintedDpiY = 0;

protected:
    void Paint() override {
        QPainter* painter = Canvas()->Handle();
        HadHandle = painter != nullptr;
        PaintedDpiX = Canvas()->PixelsPerInchX();
        PaintedDpiY = Canvas()->PixelsPerInchY();
        painter->fillRect(-100, -100, 1000, 1000, Qt::red);
        painter->fillRect(0, 0, 1, 1, Qt::blue);
    }

    // Stands in for a screen of another resolution.
    int metric(PaintDeviceMetric metric) const override {
        if (FDpi && (metric == PdmDpiX || metric == PdmDpiY))
            return FDpi;
        return TGraphicControl::metric(metric);
    }

private:
    int FDpi;
};

TEST(GraphicControlTest, PaintsNothingOfItsOwnSoTheParentShowsThrough) {
    TStage stage;
    auto* control = new TGraphicControl(nullptr);
    control->SetParent(&stage.parent);
    control->SetBounds(10, 20, 30, 40);
    EXPECT_FALSE(control->autoFillBackground());
    EXPECT_FALSE(control->testAttribute(Qt::WA_NativeWindow));

    const QImage image = stage.parent.grab().toImage();
    for (const QPoint p : {QPoint(10, 20), QPoint(25, 40), QPoint(39, 59)})
        EXPECT_EQ(image.pixelColor(p), kBackground) << p.x() << "," << p.y();
}

TEST(GraphicControlTest, PaintHasItsOriginAtTheTopLeftAndIsClippedToTheBounds) {
    TStage stage;
    auto* control = new TProbeControl;
    control->SetParent(&stage.parent);
    control->SetBounds(10, 20, 30, 40);

    const QImage image = stage.parent.grab().toImage();
    EXPECT_TRUE(control->HadHandle);
    EXPECT_EQ(control->Canvas()->Handle(), nullptr) << "the painter is bound only while painting";
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(11, 21), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(39, 59), QColor(Qt::red));
    for (const QPoint p : {QPoint(9, 20), QPoint(10, 19), QPoint(40, 30), QPoint(20, 60)})
        EXPECT_EQ(image.pixelColor(p), kBackground) << p.x() << "," << p.y();
}

class PixelsPerInchTest : public ::testing::TestWithParam<int> {};

TEST_P(PixelsPerInchTest, CanvasReportsTheWidgetsResolutionInAndOutsidePaint) {
    TStage stage;
    auto* control = new TProbeControl(GetParam());
    control->SetParent(&stage.parent);
    EXPECT_EQ(control->Canvas()->PixelsPerInchX(), GetParam());
    EXPECT_EQ(control->Canvas()->PixelsPerInchY(), GetParam());
    stage.parent.grab();
    EXPECT_EQ(control->PaintedDpiX, GetParam());
    EXPECT_EQ(control->PaintedDpiY, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dpi, PixelsPerInchTest, ::testing::Values(96, 120));

// The stored layout and the class registry see the published properties with their defaults.
TEST(ControlsTest, ControlsWriteOnlyWhatDiffersFromTheirDefaults) {
    TForm form(nullptr);
    form.SetName("F");
    auto* panel = new TPanel(&form);
    panel->SetName("P");
    panel->SetParent(&form);
    panel->SetBounds(1, 2, 3, 4);
    auto* label = new TLabel(&form);
    label->SetName("L");
    label->SetParent(panel);
    label->SetAutoSize(false);
    label->SetBounds(5, 6, 7, 8);
    label->SetHint("tip");
    label->SetShowHint(false);
    label->SetCursor(crHandPoint);
    label->Tag = 9;
    form.SetBounds(0, 0, 640, 480);

    const std::string expected = "object F: TForm\n"
                                 "  Left = 0\n"
                                 "  Top = 0\n"
                                 "  ClientHeight = 480\n"
                                 "  ClientWidth = 640\n"
                                 "  Font.Charset = DEFAULT_CHARSET\n"
                                 "  Font.Color = clWindowText\n"
                                 "  Font.Height = -11\n"
                                 "  Font.Name = 'MS Sans Serif'\n"
                                 "  Font.Style = []\n"
                                 "  PixelsPerInch = " +
                                 std::to_string(form.PixelsPerInch) +
                                 "\n"
                                 "  TextHeight = " +
                                 std::to_string(form.TextHeight) +
                                 "\n"
                                 "  object P: TPanel\n"
                                 "    Left = 1\n"
                                 "    Top = 2\n"
                                 "    Width = 3\n"
                                 "    Height = 4\n"
                                 "    TabOrder = 0\n"
                                 "    object L: TLabel\n"
                                 "      Tag = 9\n"
                                 "      Left = 5\n"
                                 "      Top = 6\n"
                                 "      Width = 7\n"
                                 "      Height = 8\n"
                                 "      Cursor = -21\n"
                                 "      Hint = 'tip'\n"
                                 "      ParentShowHint = False\n"
                                 "      ShowHint = False\n"
                                 "      AutoSize = False\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n";
    EXPECT_EQ(WriteComponentToText(form), expected);
}

TEST(ControlsTest, FormDestroysOwnedControlsLastCreatedFirstBeforeQtDeletesChildren) {
    std::vector<std::string> log;
    struct TLogged : TPanel {
        TLogged(TComponent* owner, std::string name, std::vector<std::string>& log)
            : TPanel(owner), Log(log) {
            SetName(name);
        }
        ~TLogged() override { Log.push_back(Name()); }
        std::vector<std::string>& Log;
    };
    {
        TForm form(nullptr);
        auto* a = new TLogged(&form, "a", log);
        a->SetParent(&form);
        auto* b = new TLogged(&form, "b", log);
        b->SetParent(a);
        auto* c = new TLogged(&form, "c", log);
        c->SetParent(&form);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(ControlsTest, ParentDestroyedFirstTakesItsChildrenOutOfTheirOwner) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* label = new TLabel(&form);
    label->SetParent(panel);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    delete panel;
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Controls(), (std::vector<TControl*>{button}));
    EXPECT_EQ(button->TabOrder(), 0);
}

TEST(ControlsTest, ShowHintFollowsTheParentUntilWritten) {
    TPanel parent(nullptr);
    parent.SetShowHint(true);
    auto* child = new TLabel(nullptr);
    child->SetParent(&parent);
    EXPECT_TRUE(child->ShowHint());
    EXPECT_TRUE(child->ParentShowHint());
    child->SetShowHint(false);
    EXPECT_FALSE(child->ParentShowHint());
    EXPECT_FALSE(child->ShowHint());
    child->SetParentShowHint(true);
    EXPECT_TRUE(child->ShowHint());
}

TEST(ControlsTest, LabelSizesItselfToItsText) {
    TLabel label(nullptr);
    label.SetCaption("Satellite map");
    const int shortWidth = label.Width();
    EXPECT_GT(shortWidth, 0);
    EXPECT_EQ(label.Height(), label.fontMetrics().height());
    label.SetCaption("Satellite map of the whole world");
    EXPECT_GT(label.Width(), shortWidth);

    label.SetAutoSize(false);
    label.SetWidth(10);
    label.SetCaption("Satellite map");
    EXPECT_EQ(label.Width(), 10);
}

TEST(ControlsTest, ListBoxItemIndexSelects) {
    TListBox list(nullptr);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItems({"Europe", "Africa", "Asia"});
    EXPECT_EQ(list.ItemIndex(), -1) << "nothing is selected at first";
    list.SetItemIndex(2);
    EXPECT_EQ(list.ItemIndex(), 2);
    list.SetItemIndex(-1);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(1);
    list.SetItemIndex(3);
    EXPECT_EQ(list.ItemIndex(), -1) << "an index past the end clears the selection";

    list.SetSorted(true);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"Africa", "Asia", "Europe"}));
}

TEST(ControlsTest, ListBoxEntriesKeepToItsWidthAndShowInFullAsTooltips) {
    const QString longName = "Geostationary full disk, natural colour, every ten minutes";
    TListBox list(nullptr);
    list.SetBounds(0, 0, 121, 60);
    list.SetItems({"Europe", longName.toStdString(), "Africa", "Asia", "Oceania"});
    list.show();
    auto* qt = list.findChild<QListWidget*>();
    QCoreApplication::processEvents();

    EXPECT_GT(qt->verticalScrollBar()->maximum(), 0) << "more entries than room: it scrolls";
    EXPECT_EQ(qt->horizontalScrollBar()->maximum(), 0) << "never sideways";
    EXPECT_EQ(qt->visualItemRect(qt->item(1)).width(), qt->viewport()->width());
    EXPECT_EQ(testsupport::TooltipOf(qt, 0), "") << "a name that fits has no tooltip";
    EXPECT_EQ(testsupport::TooltipOf(qt, 1), longName);
    QToolTip::hideText();
}

struct TProgressCase {
    const char* Name;
    std::uint32_t Position;
    std::uint32_t Max;
    double Fill;
};

class ProgressBarTest : public ::testing::TestWithParam<TProgressCase> {};

// Writes as a download report does: Position, then Max, and Max again with the same value.
TEST_P(ProgressBarTest, FillShowsPositionWithinTheRange) {
    const TProgressCase& c = GetParam();
    TProgressBar bar(nullptr);
    bar.SetPosition(c.Position);
    bar.SetMax(c.Max);
    bar.SetMax(c.Max);
    EXPECT_EQ(bar.Position(), c.Position);
    EXPECT_EQ(bar.Max(), c.Max);
    const QProgressBar* qt = bar.Bar();
    ASSERT_GT(qt->maximum(), qt->minimum()) << "never the busy indicator";
    const double fill = double(qt->value() - qt->minimum()) / double(qt->maximum() - qt->minimum());
    EXPECT_NEAR(fill, c.Fill, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBarTest,
    ::testing::Values(TProgressCase{"Start", 0, 100, 0.0}, TProgressCase{"Half", 50, 100, 0.5},
                      TProgressCase{"MaxZero", 0, 0, 0.0},
                      TProgressCase{"MaxZeroPositionAbove", 5, 0, 1.0},
                      TProgressCase{"MaxAbove65535", 50000, 100000, 0.5},
                      TProgressCase{"MaxAbove2To31", 2147483648u, 4294967295u, 0.5},
                      TProgressCase{"PositionAboveMax", 150, 100, 1.0},
                      TProgressCase{"PositionAtMaxAbove2To31", 4294967295u, 4294967295u, 1.0}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(ProgressBarTest, FormFileTakesTheWholeUnsignedRange) {
    TProgressBar bar(nullptr);
    const TPropInfo* max = FindPublishedProp(bar.ClassType(), "Max");
    ASSERT_NE(max, nullptr);
    max->Set(bar, TValue(std::int64_t{4294967295}));
    EXPECT_EQ(bar.Max(), 4294967295u);
    EXPECT_THROW(max->Set(bar, TValue(std::int64_t{4294967296})), Exception);
    EXPECT_THROW(max->Set(bar, TValue(std::int64_t{-1})), Exception);
}

} // namespace
