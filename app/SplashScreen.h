#pragma once
// The splash window: shown while the main window is built, on top of the
// others and centred. Asked to close it refuses and fades out instead,
// lowering its opacity by 10/255 every 8 ms and going away below 20/255.

#include <QImage>
#include <QWidget>

class QTimer;

class TfrmSplashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSplashScreen(QWidget* AParent = nullptr);

    // The picture (600 x 400), drawn here: the program carries no image files.
    static QImage SplashPicture();
    int Alpha() const { return FAlpha; }
    bool Fading() const;
    // One step of the fade; the window deletes itself after the last one.
    void TimerFadeTimer();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    QImage FPicture;
    QTimer* FTimerFade;
    int FAlpha = 255;
    bool FFinished = false;
};
