#include "viewer/Form1.h"

#include "viewer/FrameTimes.h"
#include "viewer/PictureTip.h"

#include "classlib/Streams.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QShortcut>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

TForm1::TForm1(classlib::TComponent* owner) : TForm(owner) {
    PublishMethod("Button1Click", this, &TForm1::Button1Click);
    PublishMethod("FormCreate", this, &TForm1::FormCreate);
    PublishMethod("pelDownLoadProgress", this, &TForm1::pelDownLoadProgress);
    PublishField("Button1", Button1);
    PublishField("Regions", Regions);
    PublishField("pb", pb);
    PublishField("Panel1", Panel1);
    PublishField("pel", pel);
    PublishField("Label1", Label1);
    PublishField("Label2", Label2);
    ReadLayout(":/viewer/Form1.form");
    // Assistive technology names the image and the bar by the captions shown above and below
    // them, and the list by what it holds.
    pel->SetAccessibleName(Label1->Caption());
    pb->SetAccessibleName(Label2->Caption());
    Regions->SetAccessibleName("Regions");
    pel->setAccessibleDescription("Double-click it or press Ctrl+Return to open it in a window of "
                                  "its own, where it fits, zooms and pans.");
    // Both ways to the picture window leave the stored layout and the control's events alone.
    pel->installEventFilter(this);
    auto* openPicture = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(openPicture, &QShortcut::activated, this, &TForm1::OpenPictureWindow);
}

const classlib::TClassInfo& TForm1::StaticClass() {
    static const classlib::TClassInfo info{"TForm1", &TForm::StaticClass(), {}, {}};
    return info;
}

void TForm1::SetSettings(TViewerSettings settings) {
    FSettings = std::move(settings);
    ListSources();
    if (FSettings.RefreshInterval.count() > 0)
        KeepCurrent(FSettings.RefreshInterval);
    if (FSettings.History > 0)
        KeepHistory();
}

void TForm1::Button1Click(classlib::TObject*) {
    const std::string location = FSettings.Location(Regions->ItemIndex());
    TWebPicture* picture = pel->WebPicture();
    // A Show during a download is dropped, not queued.
    if (picture->FThreadBusy)
        return;
    if (!FHistory)
        return picture->SetURL(location);
    const unsigned read = ++FHistoryReads;
    FHistory->FindNewest(location,
                         [this, read, location](std::optional<TViewerHistory::TKept> kept) {
                             if (read != FHistoryReads || pel->WebPicture()->FThreadBusy)
                                 return;
                             if (!kept || !pel->loadKept(std::move(kept->Bytes), kept->Origin))
                                 pel->WebPicture()->SetURL(location);
                         });
}

void TForm1::FormCreate(classlib::TObject*) {
    ListSources();
}

void TForm1::ListSources() {
    std::vector<std::string> names;
    for (const TSource& source : FSettings.Sources)
        names.push_back(source.Name);
    Regions->SetItems(names);
    Regions->SetItemIndex(0);
}

void TForm1::KeepCurrent(std::chrono::milliseconds interval) {
    pel->setRefreshInterval(static_cast<int>(interval.count()));
    pel->SetShowHint(true);
    for (const auto signal : {&TPelorin::pictureChanged, &TPelorin::pictureUnchanged})
        connect(pel, signal, this, &TForm1::UpdatePictureTip, Qt::UniqueConnection);
}

void TForm1::KeepHistory() {
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < FSettings.Sources.size(); ++i)
        listed.push_back(FSettings.Location(static_cast<int>(i)));
    FHistory = std::make_unique<TViewerHistory>(
        THistoryStore(THistoryStore::DefaultFolder(), {FSettings.History, FSettings.HistoryBytes}),
        std::move(listed));
    connect(pel, &TPelorin::downloadingChanged, this, [this](bool downloading) {
        if (downloading) {
            FDownloadChanged = false;
            ++FHistoryReads;
        }
    });
    // A kept picture is shown while no download runs: only a download's picture is kept.
    connect(pel, &TPelorin::pictureChanged, this, [this] {
        if (pel->downloading())
            FDownloadChanged = true;
    });
    connect(pel, &TPelorin::downloadFinished, this, &TForm1::KeepDownloadedPicture);
    pel->SetShowHint(true);
    for (const auto signal : {&TPelorin::pictureChanged, &TPelorin::pictureUnchanged})
        connect(pel, signal, this, &TForm1::UpdatePictureTip, Qt::UniqueConnection);
}

void TForm1::KeepDownloadedPicture() {
    if (!FDownloadChanged)
        return;
    FDownloadChanged = false;
    TWebPicture* picture = pel->WebPicture();
    THistoryMeta meta;
    meta.Origin = picture->Origin();
    if (FSettings.IndexOf(meta.Origin.Url) < 0)
        return;
    classlib::TMemoryStream bytes;
    picture->SaveToStream(&bytes);
    const std::string entry = meta.Origin.Url;
    FHistory->Add(entry, bytes.Release(), std::move(meta));
}

QString TForm1::ShownEntryName() const {
    const int entry = FSettings.IndexOf(pel->WebPicture()->Origin().Url);
    if (entry < 0)
        return {};
    return QString::fromStdString(FSettings.Sources.at(static_cast<std::size_t>(entry)).Name);
}

TLoopEntry TForm1::ShownLoopEntry() const {
    const int index = FSettings.IndexOf(pel->WebPicture()->Origin().Url);
    if (index < 0)
        return {};
    TLoopEntry entry{FSettings.Location(index), {}};
    const TSource& source = FSettings.Sources.at(static_cast<std::size_t>(index));
    if (source.Frames) {
        TFrames frames = *source.Frames;
        // The loop holds no more frames than the history keeps.
        frames.Count = std::min(frames.Count, FSettings.History);
        const QString pattern = QString::fromStdString(frames.Location);
        for (const QDateTime& time : FrameTimes(frames, QDateTime::currentDateTimeUtc()))
            entry.Frames.push_back(
                {time, FSettings.Resolve(FrameLocation(pattern, time).toStdString())});
    }
    return entry;
}

std::string TForm1::PictureTipText() const {
    const QString name = ShownEntryName();
    if (name.isEmpty())
        return {};
    return PictureTip(name, pel->lastModified(), QDateTime::currentDateTime(), QLocale(),
                      FHistory != nullptr)
        .toStdString();
}

void TForm1::OpenPictureWindow() {
    if (!FPictureWindow) {
        FPictureWindow = new TPictureWindow(*pel, [this] { return ShownEntryName(); });
        FPictureWindow->Open(*screen());
        if (FHistory)
            FPictureWindow->KeepLoop(*FHistory, [this] { return ShownLoopEntry(); });
    }
    FPictureWindow->raise();
    FPictureWindow->activateWindow();
}

void TForm1::UpdatePictureTip() {
    pel->SetHint(PictureTipText());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pel) {
        // The tooltip is brought up to date when it is about to show: "today" may have passed
        // since the last refresh.
        if (event->type() == QEvent::ToolTip && (FSettings.RefreshInterval.count() > 0 || FHistory))
            UpdatePictureTip();
        else if (event->type() == QEvent::MouseButtonDblClick &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OpenPictureWindow();
    }
    return TForm::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (FPictureWindow)
        FPictureWindow->close();
    TForm::closeEvent(event);
}

void TForm1::BeforeDestruction() {
    delete FPictureWindow;
    TForm::BeforeDestruction();
}

void TForm1::pelDownLoadProgress(classlib::TObject*, std::uint32_t dwSize,
                                 std::uint32_t dwTotSize) {
    // Each write is carried out on the UI thread while this worker waits for it.
    pb->SetPosition(dwSize);
    pb->SetMax(dwTotSize);
}
