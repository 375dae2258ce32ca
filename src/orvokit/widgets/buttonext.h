#pragma once

#include "orvokit/widgets/drawhelper.h"

#include <QAbstractButton>
#include <QCursor>
#include <QImage>

#include <array>
#include <memory>

// A button drawn either from an image list (equal-width cells in one strip, chosen per state by SetIcons)
// or by a skin (CDrawHelper) with the caption drawn in the skin's font and colours. States follow the
// skins: 1 normal, 2 hot, 3 pressed, 4 disabled, 5 focused.
class CButtonExt : public QAbstractButton
{
public:
    // Style word bits.
    enum Style : unsigned {
        StyleTransparent = 0x20, // only the picture is drawn; the parent's background shows around it
    };

    explicit CButtonExt(QWidget *parent = nullptr);
    ~CButtonExt() override;

    // A strip of cells `cellWidth` wide; pixels of the mask colour are see-through.
    void SetImageList(const QImage &strip, int cellWidth, const QColor &mask = QColor(255, 0, 255));
    // Cell index per state: normal, hot, pressed, disabled, focused.
    void SetIcons(int normal, int hot, int pressed, int disabled, int focused);
    int CellCount() const;

    // The skin that paints the button; owned ones are deleted with the button or the next skin.
    void SetDrawHelper(CDrawHelper *helper, bool owned);
    CDrawHelper *GetDrawHelper() const { return m_helper; }

    void SetHoverCursor(const QCursor &cursor);
    void ModifyStyleExt(unsigned remove, unsigned add) { m_style = (m_style & ~remove) | add; }
    unsigned StyleExt() const { return m_style; }

    // Resizes the button to its picture (one cell, one state) or, for a text-only skin, to its caption.
    void SizeToContent();

    // The state the button would be drawn in now.
    int CurrentState() const;
    // Draws the button in a fixed state (1..5) whatever the mouse does, for previews; 0 goes back to live.
    void SetPreviewState(int state);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSize ContentSize() const;

    QImage m_strip;
    int m_cellWidth = 0;
    std::array<int, 5> m_icons{{0, 1, 2, 3, 4}};
    CDrawHelper *m_helper = nullptr;
    std::unique_ptr<CDrawHelper> m_ownedHelper;
    QCursor m_hoverCursor;
    bool m_hasHoverCursor = false;
    bool m_hot = false;
    unsigned m_style = 0;
    int m_previewState = 0;
};
