#pragma once
// The viewer's main window: the list of pictures (Sources.h), a Show button, the image area and
// the download's progress bar, placed by the window's stored layout.

#include "viewer/PictureWindow.h"
#include "viewer/Settings.h"
#include "viewer/ViewerHistory.h"

#include "Pelorin/Pelorin.h"

#include "classlib/ComCtrls.h"
#include "classlib/ExtCtrls.h"
#include "classlib/Forms.h"
#include "classlib/StdCtrls.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <memory>

class TForm1 : public classlib::TForm {
public:
    // Reads the stored layout; the owner (the application) destroys the window, its controls
    // first, so a running download stops before the handlers it calls lose their window.
    // Raises classlib::Exception when the layout cannot be read. The window starts with the
    // default TViewerSettings until SetSettings gives it others.
    explicit TForm1(classlib::TComponent* owner);

    static const classlib::TClassInfo& StaticClass();
    const classlib::TClassInfo& ClassType() const override { return StaticClass(); }

    // The controls of the layout, owned by the window.
    classlib::TButton* Button1 = nullptr;
    classlib::TListBox* Regions = nullptr;
    classlib::TProgressBar* pb = nullptr;
    classlib::TPanel* Panel1 = nullptr;
    TPelorin* pel = nullptr;
    classlib::TLabel* Label1 = nullptr;
    classlib::TLabel* Label2 = nullptr;

    // What the window lists and where Show downloads from. Set it once, after the window is
    // created (its OnCreate has listed the default settings' pictures) and before it is shown:
    // the list then holds the settings' pictures with the first selected. With a refresh
    // interval, the window keeps the shown picture current: pel asks for it again each interval
    // (see TPelorin::refreshInterval), and its tooltip says which entry of the list it is and when
    // its picture was taken. With a history, the window keeps each picture a download brings
    // (ViewerHistory.h), Show shows the newest kept one at once, and the tooltip says its age.
    // UI thread.
    void SetSettings(TViewerSettings settings);
    const TViewerSettings& Settings() const { return FSettings; }

    // Show: downloads the selected entry's picture into pel, unless a download is running. With
    // a history, the newest kept picture of the entry is read off the UI thread, shown as soon as
    // it is, and then asked for conditionally (TPelorin::loadKept); it is dropped when another
    // Show or a download has begun meanwhile, and without one the entry is downloaded. UI thread.
    void Button1Click(classlib::TObject* Sender);
    // Lists the settings' pictures and selects the first; nothing is downloaded until Show. UI
    // thread.
    void FormCreate(classlib::TObject* Sender);
    // Mirrors a download's progress in pb. Runs on the download's worker thread.
    void pelDownLoadProgress(classlib::TObject* Sender, std::uint32_t dwSize,
                             std::uint32_t dwTotSize);

    // The tooltip text for the picture shown now: empty when it is no entry's.
    std::string PictureTipText() const;
    // The name of the entry whose picture pel holds; empty when it is no entry's.
    QString ShownEntryName() const;
    // That entry for the picture window's loop: its location and the frames wanted now.
    TLoopEntry ShownLoopEntry() const;

    // Opens the picture window on pel's picture, or raises it when it is open: what a double-click
    // on pel and Ctrl+Return do. UI thread.
    void OpenPictureWindow();
    // The picture window while it is open; null otherwise.
    TPictureWindow* PictureWindow() const { return FPictureWindow; }
    // The history with --history; null without.
    TViewerHistory* History() const { return FHistory.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The picture window closes with the main window, and goes before pel does.
    void closeEvent(QCloseEvent* event) override;
    void BeforeDestruction() override;

private:
    void ListSources();
    void KeepCurrent(std::chrono::milliseconds interval);
    void UpdatePictureTip();
    void KeepHistory();
    void KeepDownloadedPicture();

    TViewerSettings FSettings;
    std::unique_ptr<TViewerHistory> FHistory;
    // Counts Show's reads of the history and the downloads started: a kept picture read for
    // another count is out of date and dropped.
    unsigned FHistoryReads = 0;
    // Whether the running download has brought a picture.
    bool FDownloadChanged = false;
    QPointer<TPictureWindow> FPictureWindow;
};

// The main window, set by Application().CreateForm in main.
extern TForm1* Form1;
