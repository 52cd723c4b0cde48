// What Qt alone costs for a sheet's PDF, as a floor under tablino-render's figure: every line of a text
// file drawn with QPainter::drawText into an A4 QPdfWriter at 300 dpi, in the sheets' bold face at four
// sizes, beside 60 boxes. Run on the text of a PROCIV PDF, it puts about the same glyphs on the page.
//   bench_qt_pdf_page TEXT-FILE OUTPUT.pdf     (exit 1, having drawn nothing, when TEXT-FILE is missing)

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    QFile input(arguments[1]);
    if (!input.open(QIODevice::ReadOnly))
        return 1;
    const QStringList lines =
        QString::fromUtf8(input.read(1 << 20)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    QPdfWriter writer(arguments[2]);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(300);
    QPainter painter(&writer);
    for (int box = 0; box < 60; ++box)
        painter.drawRect(177 + box * 30, 590 + box * 40, 500, 60);
    const int pointSizes[] = {8, 10, 12, 18}; // the PROCIV form's
    qreal baseline = 200;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        QFont font(QStringLiteral("Liberation Sans"), pointSizes[line % 4], QFont::Bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        painter.setFont(font);
        painter.drawText(QPointF(200, baseline), lines[line]);
        baseline += 35;
    }
    return painter.end() ? 0 : 1;
}
