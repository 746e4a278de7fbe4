#pragma once

#include <QLabel>
#include <QString>

namespace kestrune {

// Captions are drawn in the highlight colour, values in the window's own
// colour; clearing a tab empties exactly the labels that are not captions.
// A caption wider than `maxWidth` is drawn smaller (0: no limit).
QLabel* makeCaptionLabel(QWidget* parent, const QString& text, int x, int y, int maxWidth = 0);
QLabel* makeValueLabel(QWidget* parent, const QString& text, int x, int y, int width = 0);
// A picture that clearing a tab leaves alone.
QLabel* makeImageLabel(QWidget* parent, int size);

bool isCaptionLabel(const QLabel* label);

// Empties every value label below `root`; captions and images stay.
void clearValueLabels(QWidget* root);

}  // namespace kestrune
