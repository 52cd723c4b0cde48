#include "windowplacement.h"

#include <QEvent>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QtMath>

namespace tablino {

namespace {

constexpr int controlMarginTwips = 30;
// Where each control was placed in twips, so that a new scale places it again exactly.
const char* const twipsPlaceProperty = "tablinoTwipsPlace";
const char* const layoutScaleProperty = "tablinoLayoutScale";
const char* const windowSizingProperty = "tablinoWindowSizing";
const QString sizeKeeperName = QStringLiteral("tablinoOuterSizeKeeper");

// Pixels per inch of layout: the screen's logical DPI, times the window's scale for a large font.
double logicalDpiOf(const QWidget* widget) {
    const QScreen* screen = widget->screen();
    return (screen ? screen->logicalDotsPerInch() : 96.0) * layoutScale(widget);
}

// What the window's controls need of its inside: their bounding box and the margin. Controls the
// window hid on purpose do not count.
QSize insideForControls(const QWidget* window) {
    QRect controls;
    for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || (child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        controls |= child->geometry();
    }
    if (controls.isNull())
        return {};
    const int margin = twipsToPixels(window, controlMarginTwips);
    return {controls.right() + 1 + margin, controls.bottom() + 1 + margin};
}

// The inside for an outer size, given the frame, never smaller than the controls need.
void sizeInside(QWidget* window, const QSize& outer, const QSize& controls, WindowSizing sizing) {
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize inside = (outer - frame).expandedTo(controls);
    if (sizing == WindowSizing::Fixed)
        window->setFixedSize(inside);
    else
        window->resize(inside);
}

// Keeps a window's outer size once the window manager has put a frame round it: the frame is
// only known after the window has been shown, so the inside is corrected then, a single time.
class OuterSizeKeeper : public QObject {
  public:
    OuterSizeKeeper(QWidget* window, const QSize& outer, const QSize& controls, WindowSizing sizing)
        : QObject(window)
        , window_(window)
        , outer_(outer)
        , controls_(controls)
        , sizing_(sizing) {
        setObjectName(sizeKeeperName);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                   event->type() == QEvent::Show)) {
            if (window_->frameGeometry().size() != window_->size()) {
                sizeInside(window_, outer_, controls_, sizing_);
                // Once only: later resizes are the operator's.
                window_->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

  private:
    QWidget* window_;
    QSize outer_;
    QSize controls_;
    WindowSizing sizing_;
};

} // namespace

int twipsToPixels(const QWidget* widget, int twips) {
    return twipsToPixels(twips, logicalDpiOf(widget));
}

int pixelsToTwips(const QWidget* widget, int pixels) {
    return qRound(pixels * double(twipsPerInch) / logicalDpiOf(widget));
}

void placeInTwips(QWidget* window, int left, int top, int width, int height, WindowSizing sizing) {
    window->setProperty(twipsPlaceProperty, QRect(left, top, width, height));
    window->setProperty(windowSizingProperty, int(sizing));
    // Placed again (at a new scale): only the last placement's outer size is kept.
    for (QObject* keeper : window->findChildren<QObject*>(sizeKeeperName, Qt::FindDirectChildrenOnly))
        delete keeper;
    const double dpi = logicalDpiOf(window);
    QRect outer(twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                twipsToPixels(height, dpi));
    if (const QScreen* screen = window->screen()) {
        // A large scale factor makes the screen small in pixels: the window shrinks and moves in.
        const QRect available = screen->availableGeometry();
        outer.setSize(outer.size().boundedTo(available.size()));
        outer.moveLeft(qBound(available.left(), outer.left(), available.right() + 1 - outer.width()));
        outer.moveTop(qBound(available.top(), outer.top(), available.bottom() + 1 - outer.height()));
    }
    const QSize controls = insideForControls(window);
    if (sizing == WindowSizing::Resizable && controls.isValid())
        window->setMinimumSize(controls);
    // move() places a top-level window by its frame; resize() sizes its inside.
    window->move(outer.topLeft());
    sizeInside(window, outer.size(), controls, sizing);
    if (window->frameGeometry().size() == window->size() && !window->isVisible())
        window->installEventFilter(new OuterSizeKeeper(window, outer.size(), controls, sizing));
}

double layoutScale(const QWidget* widget) {
    const QVariant scale = widget->window()->property(layoutScaleProperty);
    return scale.isValid() ? scale.toDouble() : 1.0;
}

void setLayoutScale(QWidget* window, double scale, WindowPlace place) {
    window->setProperty(layoutScaleProperty, scale);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QVariant place = control->property(twipsPlaceProperty);
        if (place.isValid() && control->window() == window) {
            const QRect twips = place.toRect();
            placeChildInTwips(control, twips.left(), twips.top(), twips.width(), twips.height());
        }
    }
    // A window placed before its scale was known is placed again, its controls' new size included.
    if (const QVariant placed = window->property(twipsPlaceProperty);
        place == WindowPlace::Scaled && placed.isValid()) {
        const QRect twips = placed.toRect();
        window->setMinimumSize(0, 0);
        placeInTwips(window, twips.left(), twips.top(), twips.width(), twips.height(),
                     WindowSizing(window->property(windowSizingProperty).toInt()));
    }
}

void placeChildInTwips(QWidget* child, int left, int top, int width, int height) {
    child->setProperty(twipsPlaceProperty, QRect(left, top, width, height));
    const double dpi = logicalDpiOf(child);
    child->setGeometry(twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                       twipsToPixels(height, dpi));
}

void placeChildInTwips(QWidget* child, const TwipsRect& rect) {
    placeChildInTwips(child, rect.left, rect.top, rect.width, rect.height);
}

} // namespace tablino
