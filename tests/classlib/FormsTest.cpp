#include "classlib/Forms.h"

#include "classlib/Application.h"
#include "classlib/ComCtrls.h"
#include "classlib/ExtCtrls.h"
#include "classlib/FormStream.h"
#include "classlib/StdCtrls.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <string>
#include <vector>

using namespace classlib;

namespace {

constexpr const char* kLayout = ":/controls/form.form";

// A window built from a stored layout, as an application's own forms are.
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner, const std::string& layout = kLayout) : TForm(owner) {
        PublishMethod("Button1Click", this, &TTestForm::Button1Click);
        PublishMethod("FormCreate", this, &TTestForm::FormCreate);
        PublishField("Label1", Label1);
        PublishField("Button1", Button1);
        PublishField("Regions", Regions);
        PublishField("pb", pb);
        PublishField("Panel1", Panel1);
        PublishField("Inner", Inner);
        ReadLayout(layout);
    }

    static const TClassInfo& StaticClass() {
        static const TClassInfo info{"TTestForm", &TForm::StaticClass(), {}, {}};
        return info;
    }
    const TClassInfo& ClassType() const override { return StaticClass(); }

    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TListBox* Regions = nullptr;
    TProgressBar* pb = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Inner = nullptr;
    int Clicks = 0;

    void Button1Click(TObject*) { ++Clicks; }
    void FormCreate(TObject*) { Regions->SetItemIndex(0); }
};

std::string LayoutText() {
    QFile file(kLayout);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// The widgets that Tab visits, in order, starting at the window.
std::vector<QWidget*> TabChain(QWidget* window) {
    std::vector<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            chain.push_back(w);
    return chain;
}

class FormsTest : public ::testing::Test {
protected:
    // The application object outlives the tests: leave it without forms for the next one.
    void TearDown() override { Application().DestroyComponents(); }
};

TEST_F(FormsTest, LayoutBecomesWidgetsWithItsGeometryCaptionsAndItems) {
    TTestForm* form = nullptr;
    Application().CreateForm(form);

    EXPECT_EQ(form->windowTitle(), "Pelorin based satellite image viewer");
    EXPECT_EQ(form->size(), QSize(626, 453));
    EXPECT_EQ(form->minimumSize(), QSize(626, 453)) << "bsSingle: the user cannot resize";
    EXPECT_EQ(form->maximumSize(), QSize(626, 453));

    EXPECT_EQ(form->Button1->parentWidget(), form);
    EXPECT_EQ(form->Button1->geometry(), QRect(496, 184, 121, 25));
    EXPECT_EQ(form->Button1->findChild<QPushButton*>()->text(), "Show");
    EXPECT_EQ(form->Regions->geometry(), QRect(496, 24, 121, 153));
    EXPECT_EQ(form->Regions->Items(), (std::vector<std::string>{"Europe", "Africa", "Asia"}));
    EXPECT_EQ(form->Regions->findChild<QListWidget*>()->count(), 3);
    EXPECT_EQ(form->pb->geometry(), QRect(8, 432, 481, 16));
    EXPECT_EQ(form->Label1->geometry(), QRect(8, 8, 60, 13));
    EXPECT_EQ(form->Label1->Caption(), "Satellite map");
    EXPECT_EQ(form->Inner->parentWidget(), form->Panel1);
    EXPECT_EQ(form->Inner->Owner(), form);
    EXPECT_EQ(form->Inner->geometry(), QRect(8, 8, 465, 369));

    // Handlers are bound by name and OnCreate has run.
    EXPECT_EQ(form->Regions->ItemIndex(), 0);
    form->Button1->findChild<QPushButton*>()->click();
    EXPECT_EQ(form->Clicks, 1);
    EXPECT_EQ(Application().MainForm(), form);
}

TEST_F(FormsTest, WritingTheFormGivesBackItsLayout) {
    // Every property that differs from its default is written, and only those.
    TTestForm* form = nullptr;
    Application().CreateForm(form);
    EXPECT_EQ(WriteComponentToText(*form), LayoutText());
}

TEST_F(FormsTest, TabOrderFollowsTheLayoutAndMovesWhenWritten) {
    TTestForm* form = nullptr;
    Application().CreateForm(form);
    EXPECT_EQ(form->Button1->TabOrder(), 0);
    EXPECT_EQ(form->Regions->TabOrder(), 1);
    EXPECT_EQ(form->pb->TabOrder(), 2);
    EXPECT_EQ(form->Panel1->TabOrder(), 3);
    QWidget* button = form->Button1->focusProxy();
    QWidget* list = form->Regions->focusProxy();
    EXPECT_EQ(TabChain(form), (std::vector<QWidget*>{button, list}));

    form->Regions->SetTabOrder(0);
    EXPECT_EQ(form->Button1->TabOrder(), 1);
    EXPECT_EQ(TabChain(form), (std::vector<QWidget*>{list, button}));

    form->Panel1->SetTabOrder(99);
    EXPECT_EQ(form->Panel1->TabOrder(), 3) << "past the end goes to the end";
}

TEST_F(FormsTest, FontIsTakenByNameOrFallsBackToSansSerifAtTheSamePixelHeight) {
    TTestForm* form = nullptr;
    Application().CreateForm(form);
    const QFont font = form->Button1->font();
    EXPECT_EQ(font.pixelSize(), 11);
    if (QFontDatabase::hasFamily("MS Sans Serif"))
        EXPECT_EQ(font.family(), "MS Sans Serif");
    else
        EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

TEST_F(FormsTest, ScreenCenterCentresTheWindowWhenFirstShown) {
    TTestForm* form = nullptr;
    Application().CreateForm(form);
    form->Show();
    // The offscreen platform gives windows a frame: the whole window is centred.
    const QRect area = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
    EXPECT_NEAR(frame.center().y(), area.center().y(), 1);
}

TEST_F(FormsTest, RunEndsWhenTheMainFormClosesAndDestroysTheForms) {
    TTestForm* form = nullptr;
    Application().CreateForm(form);
    auto* second = new TForm(&Application());
    second->Show();
    QPointer<TTestForm> watched = form;
    QTimer::singleShot(0, form, [form] {
        EXPECT_TRUE(form->isVisible());
        form->close();
    });
    Application().Run();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(Application().ComponentCount(), 0);
    EXPECT_EQ(Application().MainForm(), nullptr);
}

TEST_F(FormsTest, AnExceptionThatAHandlerLetsEscapeGoesToOnException) {
    std::string reported;
    Application().OnException =
        TExceptionEvent([&](TObject*, const std::exception& e) { reported = e.what(); });
    TButton button(nullptr);
    button.OnClick = TNotifyEvent([](TObject*) { throw Exception("handler failed"); });
    button.findChild<QPushButton*>()->click();
    Application().OnException = {};
    EXPECT_EQ(reported, "handler failed");
}

TEST_F(FormsTest, BrokenLayoutsAreRefusedWithAMessage) {
    EXPECT_THROW(
        {
            try {
                TTestForm form(nullptr, ":/controls/missing.form");
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Form layout :/controls/missing.form not found");
                throw;
            }
        },
        Exception);

    // A field whose component has another class.
    class TWrongFieldForm : public TForm {
    public:
        TWrongFieldForm() : TForm(nullptr) {
            PublishMethod("Button1Click", this, &TWrongFieldForm::Handler);
            PublishMethod("FormCreate", this, &TWrongFieldForm::Handler);
            PublishField("Regions", Wrong);
            ReadLayout(kLayout);
        }
        const TClassInfo& ClassType() const override { return TTestForm::StaticClass(); }
        void Handler(TObject*) {}
        TButton* Wrong = nullptr;
    };
    EXPECT_THROW(TWrongFieldForm(), Exception);
}

} // namespace
