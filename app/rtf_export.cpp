#include "rtf_export.h"

#include "cell_kind.h"
#include "grid_model.h"

#include <cstring>
#include <vector>

namespace {

// Appends into a buffer sized beforehand; the export of a large grid is mostly
// copying, so it is done in two passes (measure, then copy) with no regrowth.
class Writer {
public:
    explicit Writer(QString &out) : m_out(out), m_p(nullptr) { }
    void start(qsizetype size)
    {
        m_out.resize(size);
        m_p = reinterpret_cast<char16_t *>(m_out.data());
    }
    void put(QStringView s)
    {
        if (s.isEmpty())
            return; // an empty cell's view may have no data pointer at all
        std::memcpy(m_p, s.utf16(), static_cast<size_t>(s.size()) * sizeof(char16_t));
        m_p += s.size();
    }
    void putLatin1(const char *s, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            *m_p++ = static_cast<char16_t>(static_cast<unsigned char>(s[i]));
    }
    template<size_t N>
    void lit(const char (&s)[N])
    {
        putLatin1(s, N - 1);
    }
    qsizetype written() const { return m_p - reinterpret_cast<const char16_t *>(m_out.constData()); }

private:
    QString &m_out;
    char16_t *m_p;
};

template<size_t N>
constexpr qsizetype len(const char (&)[N])
{
    return N - 1;
}

std::vector<char> alignWords(TCellAlignment a)
{
    // Each member independently, in this order; several members give several
    // words and none gives none, as the markup has always been made.
    std::vector<char> words;
    if (a & caRight)
        words.push_back('r');
    if (a & caCenter)
        words.push_back('c');
    if (a & caLeft)
        words.push_back('l');
    return words;
}

} // namespace

QString BuildRtfTable(const GridModel &cells, const TCellKindList &kinds)
{
    const int colCount = cells.ColCount();
    const int rowCount = cells.RowCount();

    std::vector<QByteArray> bounds;
    bounds.reserve(static_cast<size_t>(colCount));
    qint64 x = 0; // 64-bit: a wide table from another front end must not wrap
    qsizetype boundsSize = 0;
    for (int i = 0; i < colCount; ++i) {
        x += static_cast<qint64>(cells.ColWidth(i)) * 15;
        bounds.push_back(QByteArray::number(x));
        boundsSize += len("\\cellx") + bounds.back().size();
    }
    std::vector<std::vector<char>> aligns;
    aligns.reserve(static_cast<size_t>(colCount));
    qsizetype alignSize = 0;
    for (int j = 0; j < colCount; ++j) {
        aligns.push_back(alignWords(kinds.CellAlignOf(j)));
        alignSize += static_cast<qsizetype>(aligns.back().size()) * 3;
    }

    qsizetype size = len("\\par\\pard") + boundsSize + len("\\box\\intbl") + len("\\row")
        + len("\\pard");
    size += static_cast<qsizetype>(colCount) * (1 + len("\\cell"));
    const qsizetype bodyRows = rowCount > 1 ? rowCount - 1 : 0;
    size += bodyRows
        * (len("\\intbl") + len("\\row") + alignSize + static_cast<qsizetype>(colCount) * (1 + len("\\cell")));
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < colCount; ++c)
            size += cells.Cell(c, r).size();
    }

    QString out;
    Writer w(out);
    w.start(size);
    w.lit("\\par\\pard");
    for (const QByteArray &b : bounds) {
        w.lit("\\cellx");
        w.putLatin1(b.constData(), static_cast<size_t>(b.size()));
    }
    w.lit("\\box\\intbl");
    for (int i = 0; i < colCount; ++i) {
        w.lit(" ");
        w.put(cells.Cell(i, 0));
        w.lit("\\cell");
    }
    w.lit("\\row");
    for (int r = 1; r < rowCount; ++r) {
        w.lit("\\intbl");
        for (int j = 0; j < colCount; ++j) {
            for (char a : aligns[static_cast<size_t>(j)]) {
                const char word[3] = {'\\', 'q', a};
                w.putLatin1(word, 3);
            }
            w.lit(" ");
            w.put(cells.Cell(j, r));
            w.lit("\\cell");
        }
        w.lit("\\row");
    }
    w.lit("\\pard");
    Q_ASSERT(w.written() == size);
    return out;
}
