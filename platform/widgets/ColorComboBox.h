#pragma once
// A colour combo box: the sixteen HTML 4 colours by name, the colour set
// from outside when it is none of them (shown by its RGB value), and a last
// entry that opens the full colour dialog.

#include "platform/Graphics.h"

#include <QComboBox>

class TuiColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TuiColorComboBox(QWidget* AParent = nullptr);

    TColor Color() const { return FColor; }
    // A colour that is no named one gets an entry of its own; clNone and
    // clDefault become black.
    void SetColor(TColor AColor);

Q_SIGNALS:
    // Any change of Color(), made by the user or by SetColor.
    void ColorChanged(TColor AColor);

private:
    void IndexChosen(int AIndex);
    int CustomColorItem() const;

    TColor FColor = clBlack;
    bool FIsSetting = false;
};
