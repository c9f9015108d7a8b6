/*
 * Builds the frame of a report link's designer dialog: a tab control beside a painted preview,
 * with a row of buttons below. Derived designers fill it in through virtual hooks that do nothing
 * by default. A button calls a method here, which calls the matching hook and then settles the
 * modified flag that enables Apply. The constructor loads nothing, because a base constructor
 * cannot reach a derived class's hooks; Initialize has to be called once the derived object is
 * built.
 */
#include "platform/widgets/ReportLinkDesignWindow.h"

#include "platform/Localizer.h"
#include "platform/printing/PrintingMessages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The preview panel: paints through its window.
class TPreviewPanel : public QWidget
{
public:
    TPreviewPanel(std::function<void(QPainter&, const QRect&)> APaint, QWidget* AParent)
        : QWidget(AParent), FPaint(std::move(APaint))
    {
        setMinimumSize(220, 160);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The background goes first, so a PaintPreview that draws nothing leaves a plain panel in
        // the palette's base colour.
        painter.fillRect(rect(), palette().base());
        FPaint(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> FPaint;
};

} // namespace

TStandardgmReportLinkDesignWindow::TStandardgmReportLinkDesignWindow(QWidget* AParent) : QDialog(AParent)
{
    setWindowTitle(sgmPSDesignerCaption.Text());
    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(QStringLiteral("PageControl1"));
    FPreviewBox = new QGroupBox(this);
    FPreviewBox->setObjectName(QStringLiteral("pnlPreview"));
    auto* previewLayout = new QVBoxLayout(FPreviewBox);
    // The lambda makes the virtual call at paint time, so a derived designer's PaintPreview is the
    // one that runs.
    FPreviewPanel = new TPreviewPanel([this](QPainter& APainter, const QRect& ABounds) { PaintPreview(APainter, ABounds); },
                                      FPreviewBox);
    previewLayout->addWidget(FPreviewPanel);

    auto* top = new QHBoxLayout;
    top->addWidget(FPageControl, 1);
    top->addWidget(FPreviewBox, 1);

    FButtons = new QHBoxLayout;
    auto* defaults = new QPushButton(sgmPSDesignerRestoreDefaults.Text(), this);
    defaults->setObjectName(QStringLiteral("btnRestoreDefaults"));
    connect(defaults, &QPushButton::clicked, this, &TStandardgmReportLinkDesignWindow::RestoreDefaults);
    FButtons->addWidget(defaults);
    FButtons->addStretch(1);
    auto* ok = new QPushButton(sgmPSDesignerOK.Text(), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(sgmPSDesignerCancel.Text(), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FApplyButton = new QPushButton(sgmPSDesignerApply.Text(), this);
    FApplyButton->setObjectName(QStringLiteral("btnApply"));
    FApplyButton->setEnabled(false);
    connect(FApplyButton, &QPushButton::clicked, this, &TStandardgmReportLinkDesignWindow::Apply);
    FButtons->addWidget(ok);
    FButtons->addWidget(cancel);
    FButtons->addWidget(FApplyButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(FButtons);
}

void TStandardgmReportLinkDesignWindow::SetModified(bool AValue)
{
    FModified = AValue;
    FApplyButton->setEnabled(AValue);
}

void TStandardgmReportLinkDesignWindow::Initialize()
{
    // A count rather than a flag, so that a nested load leaves IsLoading true until the outermost
    // one ends. Enabling and preview come after it, as they depend on the loaded values.
    ++FLoadingCount;
    LoadValues();
    --FLoadingCount;
    UpdateControlsState();
    UpdatePreview();
}

void TStandardgmReportLinkDesignWindow::Apply()
{
    DoApply();
    SetModified(false);
}

void TStandardgmReportLinkDesignWindow::RestoreDefaults()
{
    // The defaults go in first, then the controls reload. Modified is set last, so Apply ends up
    // enabled whatever the reload did.
    DoRestoreDefaults();
    Initialize();
    SetModified(true);
}

void TStandardgmReportLinkDesignWindow::accept()
{
    Apply();
    QDialog::accept();
}

void TStandardgmReportLinkDesignWindow::reject()
{
    DoCancel();
    SetModified(false);
    QDialog::reject();
}

void TStandardgmReportLinkDesignWindow::UpdatePreview()
{
    FPreviewPanel->update();
}
