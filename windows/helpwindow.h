#pragma once

#include <QDialog>

class QTextBrowser;

namespace tablino {

struct Station;

// "Guida di TABLINO": the manual page, in a window of its own that stays open beside the main one.
class HelpWindow : public QDialog {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QTextBrowser* page() const { return page_; }

  private:
    QTextBrowser* const page_;
};

// "Informazioni su TABLINO": the version, the edition and the station folder this run prints for.
void showAbout(QWidget* parent, const Station& station);

} // namespace tablino
