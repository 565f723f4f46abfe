#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>

class QTabBar;
class QTabWidget;

// The least contrast of text with its background that reads: WCAG's level AA for body text.
constexpr double kReadableContrast = 4.5;

// The contrast of two colours as WCAG 2 defines it, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

// Text in this colour reads on the background with at least kReadableContrast: the colour itself where it does,
// otherwise the colour moved towards black or white, by as little as gets there.
QColor ReadableOn(const QColor &text, const QColor &background);

// The scheme's colours with the text colours moved where a text would not read on its background
// (and the selection's background, where the selected text would not read on it): only those roles are
// set, so that a widget given the palette follows the scheme in all others.
QPalette ReadablePalette(const QPalette &scheme);

// The colour the tab widget's style fills its pages with (styles draw it from the scheme's colours in
// their own ways: Fusion's is a shade of the button colour).
QColor PageColour(const QTabWidget *tabs);

// Tabs as narrow as the window's design needs, sized and drawn by the style the application draws
// with. Run again when the application's style changes.
void MakeTabsCompact(QTabBar *bar);

// A PNG picture of the program's resources, read as PNG without asking every image plugin first.
QPixmap PngImage(const QString &resource);

// One of the program's PNG pictures (":/icons/name.png"), with the larger renders beside it that the
// screens' scales need, so that a scaled screen gets the picture's own pixels, not stretched ones.
QIcon PngIcon(const QString &resource);
