// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "canvas.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ComboGrid {

namespace {

// Texts up to this length are laid out whole. Laying out a longer one costs
// in proportion to its length (a megabyte cell would take a second on every
// repaint), so a clipped long text is laid out only as far as it can show.
constexpr qsizetype kWholeText = 256;

// The part of a long text that can reach the clip rectangle: its start when
// left-aligned, its end when right-aligned, its middle when centred, grown
// until it is wider than the distance it must cover plus a glyph's overhang
// on each side; width is set to its advance. Centring the middle part places
// it exactly when both halves of the text are as wide, and indistinguishably
// otherwise once the text is far wider than its rectangle.
QString visiblePart(const QFontMetrics &fm, QStringView text, TTextAlign align, int x,
    const TRect &clip, int &width)
{
    int need = align == TTextAlign::Left ? clip.Right - x
        : align == TTextAlign::Right     ? x - clip.Left
                                         : 2 * std::max(clip.Right - x, x - clip.Left);
    need += 2 * fm.maxWidth();
    for (qsizetype k = 128;; k *= 2) {
        k = std::min(k, text.size());
        const QString part = (align == TTextAlign::Left ? text.left(k)
                : align == TTextAlign::Right            ? text.right(k)
                                                        : text.mid((text.size() - k) / 2, k))
                                 .toString();
        width = fm.horizontalAdvance(part);
        if (k == text.size() || width >= need)
            return part;
    }
}

// A text shaped once for a font: its glyphs, placed for a baseline at
// `ascent` below the top, and its width as QFontMetrics gives it (-1: not
// asked for yet).
struct ShapedText {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
    int width = -1;
};

// Shaping a short text is most of what drawing it costs, and a grid draws the
// same texts at every repaint (a row inserted, a column deleted, a scroll):
// the texts last drawn are kept shaped, for the few fonts last used. The cap
// bounds what a screenful of distinct texts can hold; past it, the cache
// starts over. Drawing happens on the GUI thread only.
class ShapeCache {
public:
    static constexpr qsizetype kMaxTexts = 4096;
    static constexpr size_t kMaxFonts = 4;

    // The shaped form of text in font, drawn on image, laid out as
    // QPainter::drawText would lay it out there.
    ShapedText &get(const QFont &font, const QImage &image, const QString &text)
    {
        Entry &entry = forFont(font, image);
        auto it = entry.texts.find(text);
        if (it != entry.texts.end())
            return *it;
        if (entry.texts.size() >= kMaxTexts)
            entry.texts.clear();
        // The text given may be a view into a cell: the key kept is a copy.
        const QString kept(text.constData(), text.size());
        return *entry.texts.insert(kept, shape(entry.resolved, kept));
    }

private:
    // A font as the canvas was given it and as resolved for the device; QFont's
    // comparison leaves out the resolution it is sized for.
    struct Entry {
        QFont given;
        QFont resolved;
        int dpi;
        QHash<QString, ShapedText> texts;
    };

    Entry &forFont(const QFont &font, const QImage &image)
    {
        const int dpi = image.logicalDpiY();
        // Cells are drawn with copies of one font: telling a copy is cheap,
        // comparing fonts is not.
        auto found = std::find_if(m_fonts.begin(), m_fonts.end(),
            [&](const Entry &e) { return e.dpi == dpi && e.given.isCopyOf(font); });
        if (found == m_fonts.end()) {
            found = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const Entry &e) {
                return e.dpi == dpi && e.given == font
                    && e.given.resolveMask() == font.resolveMask();
            });
            if (found != m_fonts.end())
                found->given = font;
        }
        if (found != m_fonts.end()) {
            std::rotate(m_fonts.begin(), found, found + 1);
            return m_fonts.front();
        }
        if (m_fonts.size() >= kMaxFonts)
            m_fonts.pop_back();
        m_fonts.insert(m_fonts.begin(), Entry { font, QFont(font, &image), dpi, {} });
        return m_fonts.front();
    }

    static ShapedText shape(const QFont &font, const QString &text)
    {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(QGuiApplication::layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        return ShapedText { layout.glyphRuns(), line.ascent(), -1 };
    }

    std::vector<Entry> m_fonts;
};

ShapeCache &shapeCache()
{
    static ShapeCache cache;
    return cache;
}

} // namespace

void TCanvas::drawn(const TRect &r)
{
    if (OnDrawn && !IsRectEmpty(r))
        OnDrawn(r);
}

QRect TCanvas::deviceRect(const TRect &r) const
{
    // A logical edge e falls on device edge floor(e * scale): neighbouring
    // rectangles share their edges and cover each device pixel once, at any
    // scale, also a fractional one. In doubles, as logical coordinates near
    // the integer limit would overflow once scaled.
    const double scale = m_image->devicePixelRatio();
    auto edge = [scale](int logical, int origin) {
        const double d = std::floor((static_cast<double>(logical) - origin) * scale);
        return static_cast<int>(std::clamp(d, -1.0, static_cast<double>(1 << 30)));
    };
    const int l = std::max(edge(r.Left, m_origin.X), 0);
    const int t = std::max(edge(r.Top, m_origin.Y), 0);
    const int rr = std::min(edge(r.Right, m_origin.X), m_image->width());
    const int b = std::min(edge(r.Bottom, m_origin.Y), m_image->height());
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

namespace {

// The last rectangle filled, and the image's key right after: a cell is filled
// with its background and then, by its text's opaque draw, with the same
// colour again. The key changes with any write to the image in between (ours,
// a painter's, a pixel set), so only a fill that would change nothing is left.
struct LastFill {
    qint64 key = 0;
    QRect rect;
    QRgb color = 0;
};
LastFill &lastFill()
{
    static LastFill fill;
    return fill;
}

} // namespace

void TCanvas::fillDevice(const QRect &d, QRgb color)
{
    if (d.isEmpty())
        return;
    LastFill &last = lastFill();
    if (last.key == m_image->cacheKey() && last.rect == d && last.color == color)
        return;
    const QImage::Format format = m_image->format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied) {
        // Faces are many one-pixel lines; a painter for each would cost more
        // than the pixels. An opaque colour is the same in all three formats.
        // bits() once: scanLine() checks whether the image is shared each time.
        uchar *bits = m_image->bits();
        const qsizetype stride = m_image->bytesPerLine();
        for (int y = d.top(); y <= d.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
            std::fill(line + d.left(), line + d.right() + 1, color);
        }
    } else {
        for (int y = d.top(); y <= d.bottom(); ++y)
            for (int x = d.left(); x <= d.right(); ++x)
                m_image->setPixel(x, y, color);
    }
    last = LastFill { m_image->cacheKey(), d, color };
}

void TCanvas::FillRect(const TRect &r)
{
    if (!m_image || IsRectEmpty(r))
        return;
    fillDevice(deviceRect(r), ColorToRGB(Brush.Color));
    drawn(r);
}

void TCanvas::plot(int x, int y, QRgb color, int width, bool xMajor)
{
    // A wide line is thickened across its main direction, from (width - 1) / 2
    // pixels before the line point to width / 2 after it. Its ends are not
    // capped, so it never reaches beyond its end points along its direction,
    // and two diagonal strokes of width 2 that cross (a check mark's X) cover
    // a square that is symmetric about their crossing.
    for (int d = -((width - 1) / 2); d <= width / 2; ++d) {
        const int px = xMajor ? x : x + d;
        const int py = xMajor ? y + d : y;
        if (m_image->devicePixelRatio() == 1.0) {
            const int ix = px - m_origin.X;
            const int iy = py - m_origin.Y;
            if (ix >= 0 && iy >= 0 && ix < m_image->width() && iy < m_image->height())
                m_image->setPixel(ix, iy, color);
        } else {
            fillDevice(deviceRect(TRect { px, py, px + 1, py + 1 }), color);
        }
    }
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = m_pos;
    m_pos = TPoint { x, y };
    if (!m_image)
        return;
    const QRgb color = ColorToRGB(Pen.Color);
    const int width = std::max(1, Pen.Width);
    // Bresenham from the start up to but not including the end point.
    int x0 = from.X;
    int y0 = from.Y;
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    const bool xMajor = dx >= -dy;
    while (!(x0 == x && y0 == y)) {
        plot(x0, y0, color, width, xMajor);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    const int grow = width;
    drawn(TRect { std::min(from.X, x) - grow, std::min(from.Y, y) - grow,
        std::max(from.X, x) + grow, std::max(from.Y, y) + grow });
}

void TCanvas::Polyline(const TPoint *points, int count)
{
    if (count <= 0)
        return;
    MoveTo(points[0].X, points[0].Y);
    for (int i = 1; i < count; ++i)
        LineTo(points[i].X, points[i].Y);
}

void TCanvas::DrawFocusRect(const TRect &r)
{
    if (!m_image || IsRectEmpty(r))
        return;
    // Every other pixel of the one-pixel outline is inverted; each outline pixel
    // is visited once, so a second call restores the image exactly.
    auto invert = [this](int x, int y) {
        if (((x + y) & 1) != 0)
            return;
        const QRect d = deviceRect(TRect { x, y, x + 1, y + 1 });
        for (int dy = d.top(); dy <= d.bottom(); ++dy) {
            for (int dx = d.left(); dx <= d.right(); ++dx) {
                const QRgb c = m_image->pixel(dx, dy);
                m_image->setPixel(dx, dy, qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)));
            }
        }
    };
    for (int x = r.Left; x < r.Right; ++x) {
        invert(x, r.Top);
        if (r.Bottom - 1 > r.Top)
            invert(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        invert(r.Left, y);
        if (r.Right - 1 > r.Left)
            invert(r.Right - 1, y);
    }
    drawn(r);
}

int TCanvas::TextHeight(const QString &) const
{
    return QFontMetrics(Font).height();
}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(Font).horizontalAdvance(text);
}

void TCanvas::ExtTextOut(int x, int y, int options, const TRect &rect, const QString &text)
{
    ExtTextOut(x, y, options, rect, QStringView(text));
}

void TCanvas::ExtTextOut(int x, int y, int options, const TRect &rect, QStringView text)
{
    if (!m_image)
        return;
    if (options & ExtTextOutOption::Opaque)
        fillDevice(deviceRect(rect), ColorToRGB(Brush.Color));
    // The painter works in logical pixels; it scales to the image by itself.
    QPainter p(m_image);
    p.translate(-m_origin.X, -m_origin.Y);
    if (options & ExtTextOutOption::Clipped) {
        if (IsRectEmpty(rect)) {
            drawn(rect);
            return;
        }
        p.setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
    }
    if (!text.isEmpty()) {
        p.setFont(Font);
        const QFontMetrics fm(Font);
        int w = 0;
        QString shown;
        ShapedText *shaped = nullptr;
        if ((options & ExtTextOutOption::Clipped) && text.size() > kWholeText) {
            shown = visiblePart(fm, text, m_textAlign, x, rect, w);
        } else {
            // Read in place: the text outlives the call, and a copy per cell
            // would be most of a short cell's cost. (The cache copies the
            // texts it keeps.)
            shown = QString::fromRawData(text.data(), text.size());
            // A decorated text's line runs under all its glyphs at the main
            // font's place; drawn run by run, each fallback font would place
            // its own.
            if (!Font.underline() && !Font.strikeOut() && !Font.overline())
                shaped = &shapeCache().get(Font, *m_image, shown);
            // Left-aligned and clipped to a rectangle filled already, the text
            // starts at x whatever its width, and nothing outside is drawn:
            // its width, which costs a second layout of it, is not needed.
            const bool widthUnused = m_textAlign == TTextAlign::Left
                && (options & ExtTextOutOption::Clipped)
                && (m_bkMode != TBkMode::Opaque || (options & ExtTextOutOption::Opaque));
            if (widthUnused)
                w = 0;
            else if (!shaped)
                w = fm.horizontalAdvance(shown);
            else if ((w = shaped->width) < 0)
                w = shaped->width = fm.horizontalAdvance(shown);
        }
        int left = x;
        if (m_textAlign == TTextAlign::Center)
            left = x - w / 2;
        else if (m_textAlign == TTextAlign::Right)
            left = x - w;
        if (m_bkMode == TBkMode::Opaque && !(options & ExtTextOutOption::Opaque)) {
            QRect back = deviceRect(TRect { left, y, left + w, y + fm.height() });
            if (options & ExtTextOutOption::Clipped)
                back &= deviceRect(rect);
            fillDevice(back, ColorToRGB(Brush.Color));
        }
        p.setPen(QColor(ColorToRGB(FontColor)));
        if (shaped) {
            const QPointF origin(left, y + fm.ascent() - shaped->ascent);
            for (const QGlyphRun &run : shaped->runs)
                p.drawGlyphRun(origin, run);
        } else {
            p.drawText(QPoint(left, y + fm.ascent()), shown);
        }
        drawn(TRect { std::min(left, rect.Left), std::min(y, rect.Top),
            std::max(left + w, rect.Right), std::max(y + fm.height(), rect.Bottom) });
    } else {
        drawn(rect);
    }
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    ExtTextOut(x, y, 0, TRect {}, text);
}

} // namespace ComboGrid
