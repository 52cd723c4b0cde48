/*
 * Shows the manual in a dialog and the program's details in a message box. The HelpWindow
 * constructor renders the manual once into its text browser, so showing the same window again
 * renders nothing anew; showAbout() builds its box on each call and blocks until it is closed.
 */
#include "helpwindow.h"

#include "manualpage.h"
#include "engine/station.h"
#include "station/commandline.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QDir>
#include <QMessageBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tablino {

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent)
    , page_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Guida di TABLINO"));
    page_->setObjectName(QStringLiteral("helpPage"));
    // A clicked link neither leads the browser away from the manual nor opens another program.
    page_->setOpenLinks(false);
    page_->setHtml(manualPageHtml(programManualSource()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so its click arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page_);
    layout->addWidget(buttons);
    // About 80 columns of the page's font, and the screen's height at most.
    const QFontMetrics metrics(page_->font());
    resize(metrics.horizontalAdvance(QLatin1Char('n')) * 84, metrics.lineSpacing() * 36);
}

void showAbout(QWidget* parent, const Station& station) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Informazioni su TABLINO"),
                    QStringLiteral("TABLINO %1").arg(programVersion()), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("aboutBox"));
    // Covers the main text; the informative label gets its own format below, found by Qt's
    // internal object name and left alone if there is no such label.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("Server di stampa dei messaggi di NODARIA\n\nEdizione: %1\n"
                                          "Cartella della stazione: %2")
                               .arg(editionName(station.edition), QDir::toNativeSeparators(station.folder)));
    // The folder is the operator's own path, shown as it is.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tablino
