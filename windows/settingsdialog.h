#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tablino {

struct Station;

// The settings dialog: station callsign, print font and size, read from tablino.ini when it opens and
// written by "Ok". Closing it by the frame writes nothing.
class SettingsDialog : public QDialog {
    Q_OBJECT

  public:
    // The controls its table builds and the dialog uses again.
    struct Controls {
        QLineEdit* callsignEdit = nullptr;
        QComboBox* fontCombo = nullptr;
        QComboBox* sizeCombo = nullptr;
        QPushButton* okButton = nullptr;
    };

    explicit SettingsDialog(Station& station, QWidget* parent = nullptr);

    // What went wrong reading or writing tablino.ini, for the main window's status line; empty when
    // nothing did.
    QString problem() const { return problem_; }

  private:
    void loadIntoSettings();
    void noteProblem(const QString& text);
    void ok();

    Station& station_;
    Controls controls_;
    QString problem_;
};

} // namespace tablino
