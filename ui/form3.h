#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Station;

// The settings dialog: station callsign, print font and size, read from tablino.ini when it opens and
// written by "Ok". Closing it by the frame writes nothing.
class Form3 : public QDialog {
    Q_OBJECT

  public:
    explicit Form3(Station& station, QWidget* parent = nullptr);

    // What went wrong reading or writing tablino.ini, for the main window's status line; empty when
    // nothing did.
    QString problem() const { return problem_; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* Command1 = nullptr;

  private:
    void loadIntoSettings();
    void noteProblem(const QString& text);
    void ok();

    Station& station_;
    QString problem_;
};
