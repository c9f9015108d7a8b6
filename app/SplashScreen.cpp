/*
 * Draws the splash picture once into an image, shows it in a frameless window and turns a request
 * to close into a timed fade. closeEvent starts the timer and refuses the request; each timeout
 * runs TimerFadeTimer, which lowers the alpha and, at the end, sets FFinished, hides the window
 * and schedules its deletion. FFinished tells the two apart: a close is refused before it is set
 * and accepted after.
 */
#include "app/SplashScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TfrmSplashScreen::TfrmSplashScreen(QWidget* AParent)
    : QWidget(AParent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FPicture(SplashPicture())
{
    // The last fade step schedules the deletion itself, so an accepted close must not do it too.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(600, 400);
    // Without a primary screen the position is left to the window system. On a free area of 1920 x
    // 1080 at the origin the window goes to (959 - 299, 539 - 199) = (660, 340).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FTimerFade = new QTimer(this);
    FTimerFade->setInterval(8);
    connect(FTimerFade, &QTimer::timeout, this, &TfrmSplashScreen::TimerFadeTimer);
}

QImage TfrmSplashScreen::SplashPicture()
{
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 600, 400);
    background.setColorAt(0, QColor(0x2b, 0x57, 0x9a));
    background.setColorAt(1, QColor(0x17, 0x33, 0x5e));
    // A new QImage holds undefined pixels; this opaque fill sets all of them before anything is
    // drawn over it.
    painter.fillRect(image.rect(), background);
    // A sheet's grid in the corner.
    painter.setPen(QColor(255, 255, 255, 40));
    for (int x = 360; x <= 600; x += 40)
        painter.drawLine(x, 160, x, 400);
    for (int y = 160; y <= 400; y += 24)
        painter.drawLine(360, y, 600, y);
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    painter.setFont(title);
    painter.drawText(QRect(40, 90, 520, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Gridmere"));
    QFont subtitle(QStringLiteral("DejaVu Sans"), 14);
    painter.setFont(subtitle);
    painter.drawText(QRect(44, 170, 520, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Табличный редактор"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.drawText(QRect(44, 350, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Загрузка…"));
    return image;
}

bool TfrmSplashScreen::Fading() const
{
    return FTimerFade->isActive();
}

void TfrmSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), FPicture);
}

void TfrmSplashScreen::closeEvent(QCloseEvent* AEvent)
{
    if (FFinished) {
        AEvent->accept();
        return;
    }
    // A second request during the fade only restarts the current 8 ms interval; FAlpha keeps its
    // value, so the fade goes on from where it was.
    FTimerFade->start();
    AEvent->ignore();
}

void TfrmSplashScreen::TimerFadeTimer()
{
    if (FFinished)
        return;
    FAlpha -= 10;
    // Platforms without window opacity (offscreen) only count the steps.
    static const bool opacity = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (opacity)
        setWindowOpacity(FAlpha / 255.0);
    // From 255 the 23rd step leaves 25 and the 24th leaves 15, which ends the fade after about 192
    // ms.
    if (FAlpha < 20) {
        FFinished = true;
        FTimerFade->stop();
        hide();
        // This runs inside the timeout of a timer the window owns, so the deletion waits for the
        // event loop.
        deleteLater();
    }
}
