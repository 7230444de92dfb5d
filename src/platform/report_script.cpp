/*
 * Evaluates and checks the grid's cell scripts with one recursive-descent Parser, and rewrites
 * their references when grid lines are inserted or deleted. The same Parser serves three modes.
 * Given a cell-value callback, it computes and charges a shared budget per visited cell. Given
 * none, it only checks form and yields 0 for every value. Given a vector, it also records each
 * reference's text span. Any error is thrown as a Failure and caught by the public function that
 * made the Parser. scriptAfter builds on scriptReferences and the lineAfter/spanAfter mapping, and
 * spreadsheetFormula accepts only scripts that scriptSyntaxError passes.
 */
#include "platform/report_script.h"

#include "platform/report_grid.h"

#include <cmath>

namespace talvenor::report {

namespace {

struct Failure {
    QString message;
};

// One pass over the script: parses and, unless only checking, computes as it goes.
class Parser {
public:
    // A null cellValue means checking only: references are not bounded by columns and rows, values
    // are 0, and budget is never touched. A non-null references vector receives each reference in
    // the order written.
    Parser(const QString& s, int columns, int rows, const CellValueFn* cellValue, long* budget,
           std::vector<ScriptReference>* references = nullptr)
        : s_(s), columns_(columns), rows_(rows), cellValue_(cellValue), budget_(budget), references_(references)
    {
    }

    double run()
    {
        skip();
        if (peek() == u'=') {
            ++pos_;
            skip();
        }
        // Fails for an empty script, for "=" alone and for blanks only.
        if (atEnd()) fail(QStringLiteral("脚本是空的"));
        const double v = expr();
        skip();
        // Text left after a whole expression, as in "1 2", is a syntax error at character 3.
        if (!atEnd()) syntax();
        return v;
    }

private:
    bool atEnd() const { return pos_ >= s_.size(); }
    QChar peek() const { return atEnd() ? QChar() : s_[pos_]; }
    void skip()
    {
        while (!atEnd() && (s_[pos_] == u' ' || s_[pos_] == u'\t')) ++pos_;
    }
    [[noreturn]] void fail(const QString& m) const { throw Failure{m}; }
    [[noreturn]] void syntax() const
    {
        // pos_ is zero-based, so one is added for the position shown to the user.
        fail(QStringLiteral("脚本第%1个字符处有错误").arg(pos_ + 1));
    }
    double checked(double v) const
    {
        // Catches overflow to infinity, as in 1e308*10, before it spreads into later sums.
        if (!std::isfinite(v)) fail(QString::fromUtf8(script_text::kOutOfRange));
        return v;
    }
    void enter()
    {
        // Each nested expr, unary sign and SUM adds one level, and the top-level expr is already
        // level 1. So 39 nested parentheses pass and 40 fail. A Failure skips the matching
        // decrements, but the Parser is discarded after it.
        if (++depth_ > kMaxScriptNesting) fail(QStringLiteral("脚本的括号嵌套过深"));
    }

    double expr()
    {
        enter();
        double v = term();
        for (;;) {
            skip();
            const QChar c = peek();
            if (c != u'+' && c != u'-') break;
            ++pos_;
            const double r = term();
            v = checked(c == u'+' ? v + r : v - r);
        }
        --depth_;
        return v;
    }

    double term()
    {
        double v = factor();
        for (;;) {
            skip();
            const QChar c = peek();
            if (c != u'*' && c != u'/') break;
            ++pos_;
            const double r = factor();
            if (c == u'*') {
                v = checked(v * r);
            } else {
                if (r == 0 && computing()) fail(QString::fromUtf8(script_text::kDivisionByZero));
                // When only checking, every value is 0, so the quotient is taken as 0 rather than
                // dividing.
                v = computing() ? checked(v / r) : 0;
            }
        }
        return v;
    }

    double factor()
    {
        skip();
        const QChar c = peek();
        if (c == u'+' || c == u'-') {
            ++pos_;
            enter();
            const double v = factor();
            --depth_;
            return c == u'-' ? -v : v;
        }
        if (c == u'(') {
            ++pos_;
            const double v = expr();
            skip();
            if (peek() != u')') syntax();
            ++pos_;
            return v;
        }
        if (c.isDigit() || c == u'.') return number();
        if (c == u'#') {
            const QLatin1StringView deleted(kDeletedReferenceText);
            // Only "#REF!" in any case is accepted after "#"; anything else, such as "#N/A", is a
            // syntax error.
            if (QStringView(s_).mid(pos_, deleted.size()).compare(deleted, Qt::CaseInsensitive) != 0) syntax();
            pos_ += deleted.size();
            // When checking, a deleted reference parses as 0, so a script holding it still counts
            // as well formed.
            if (computing()) fail(QString::fromUtf8(script_text::kDeletedReference));
            return 0;
        }
        if (isLetter(c)) {
            const qsizetype start = pos_;
            while (!atEnd() && isLetter(s_[pos_])) ++pos_;
            const QString word = s_.mid(start, pos_ - start).toUpper();
            skip();
            if (peek() == u'(') {
                if (word == QLatin1String("SUM")) return sum();
                // The name is cut to 20 characters so that a long run of letters cannot swell the
                // message.
                fail(QStringLiteral("脚本中不能用%1,只能用SUM").arg(word.left(20)));
            }
            // Rewinds so that reference() reads the letters again with its column-limit check,
            // then the row digits.
            pos_ = start;
            int col = 0, row = 0;
            reference(col, row);
            return valueOf(col, row);
        }
        syntax();
    }

    double number()
    {
        const qsizetype start = pos_;
        while (!atEnd() && s_[pos_].isDigit()) ++pos_;
        if (peek() == u'.') {
            ++pos_;
            while (!atEnd() && s_[pos_].isDigit()) ++pos_;
        }
        // A lone "." is not a number, but ".5" and "5." are.
        if (pos_ - start == 1 && s_[start] == u'.') syntax();
        // The exponent is taken only when a digit follows. In "2e", the "e" is left unread and
        // later fails as a syntax error.
        if (peek() == u'e' || peek() == u'E') {
            qsizetype p = pos_ + 1;
            if (p < s_.size() && (s_[p] == u'+' || s_[p] == u'-')) ++p;
            if (p < s_.size() && s_[p].isDigit()) {
                pos_ = p;
                while (!atEnd() && s_[pos_].isDigit()) ++pos_;
            }
        }
        bool ok = false;
        const double v = s_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok) fail(QString::fromUtf8(script_text::kOutOfRange));
        return checked(v);
    }

    static bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

    void reference(int& col, int& row)
    {
        skip();
        const qsizetype start = pos_;
        long c = 0;
        while (!atEnd() && isLetter(s_[pos_])) {
            // Letters are read as bijective base 26: "AB" is 1*26+2 = 28. The check after each
            // letter keeps c from overflowing.
            c = c * 26 + (s_[pos_].toUpper().unicode() - u'A' + 1);
            if (c > kMaxColumns) fail(QStringLiteral("脚本引用的列超出了表格"));
            ++pos_;
        }
        if (pos_ == start) syntax();
        const qsizetype digits = pos_;
        long r = 0;
        while (!atEnd() && s_[pos_].isDigit()) {
            r = r * 10 + (s_[pos_].unicode() - u'0');
            if (r > kMaxRows) fail(QStringLiteral("脚本引用的行超出了表格"));
            ++pos_;
        }
        if (pos_ == digits) syntax();
        col = int(c);
        row = int(r);
        // Recorded before the bounds check, so checking mode records every reference within the
        // grid maxima.
        if (references_) references_->push_back({start, pos_, col, row, std::nullopt});
        // col is at least 1 whenever letters were read, but row 0, as in "A0", parses and only
        // fails when computing.
        if (computing() && (col > columns_ || row < 1 || row > rows_))
            fail(QStringLiteral("脚本引用的单元格%1%2不在表格内").arg(columnLetters(col)).arg(row));
    }

    double valueOf(int col, int row)
    {
        if (!computing()) return 0;
        // The budget is charged before the cell is fetched. It lives with the caller, so it keeps
        // counting across nested evaluations.
        if (--*budget_ < 0) fail(QString::fromUtf8(script_text::kTooMuchWork));
        const ScriptResult r = (*cellValue_)(col, row);
        if (!r.ok()) fail(r.error);
        return r.value;
    }

    double sum()
    {
        // Entered with pos_ on the "(" that factor() has already peeked.
        ++pos_;   // "("
        enter();
        double total = 0;
        for (;;) {
            skip();
            // A range is two references joined by ":"; anything else is an expression.
            const qsizetype start = pos_;
            double v = 0;
            bool range = false;
            if (isLetter(peek())) {
                int c1 = 0, r1 = 0;
                reference(c1, r1);
                skip();
                if (peek() == u':') {
                    ++pos_;
                    int c2 = 0, r2 = 0;
                    reference(c2, r2);
                    range = true;
                    if (references_) {
                        // The two corners are one reference.
                        const ScriptReference second = references_->back();
                        // The second corner's entry is folded into the first, whose span then runs
                        // to the end of "B3:B9".
                        references_->pop_back();
                        references_->back().end = second.end;
                        references_->back().to = std::pair{c2, r2};
                    }
                    // The corners may come in either order, so B9:B3 sums the same cells as B3:B9,
                    // each one charged to the budget.
                    for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
                        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) v = checked(v + valueOf(c, r));
                } else {
                    pos_ = start;   // read again as an expression
                    // Drops the reference just recorded, because expr() will read and record it
                    // again, as in SUM(B3*2).
                    if (references_) references_->pop_back();
                }
            }
            if (!range) v = expr();
            total = checked(total + v);
            skip();
            if (peek() == u',') {
                ++pos_;
                continue;
            }
            if (peek() != u')') syntax();
            ++pos_;
            break;
        }
        --depth_;
        return total;
    }

    bool computing() const { return cellValue_ != nullptr; }

    const QString& s_;
    qsizetype pos_ = 0;
    int depth_ = 0;
    int columns_, rows_;
    const CellValueFn* cellValue_;
    long* budget_;
    std::vector<ScriptReference>* references_;
};


}  // namespace

ScriptResult evaluateScript(const QString& script, int columns, int rows, const CellValueFn& cellValue,
                            long& budget)
{
    if (script.size() > kMaxHeldScriptLength) return {0, QString::fromUtf8(script_text::kTooLong)};
    try {
        Parser p(script, columns, rows, &cellValue, &budget);
        return {p.run(), QString()};
    } catch (const Failure& f) {
        // A deleted cell is the reason whatever else fails first, so that the cell says
        // #REF! until its script is mended.
        if (script.contains(QLatin1StringView(kDeletedReferenceText), Qt::CaseInsensitive) &&
            scriptSyntaxError(script).isEmpty())
            return {0, QString::fromUtf8(script_text::kDeletedReference)};
        return {0, f.message};
    }
}

QString scriptSyntaxError(const QString& script)
{
    if (script.size() > kMaxHeldScriptLength) return QString::fromUtf8(script_text::kTooLong);
    try {
        // Bounds are the largest grid, so form does not depend on the current grid's size.
        Parser p(script, kMaxColumns, kMaxRows, nullptr, nullptr);
        p.run();
        return QString();
    } catch (const Failure& f) {
        return f.message;
    }
}

std::optional<int> lineAfter(int line, const LineChange& change)
{
    if (change.count >= 0) return line >= change.at ? line + change.count : line;
    const int last = change.at - change.count - 1;
    if (line < change.at) return line;
    if (line > last) return line + change.count;
    return std::nullopt;
}

namespace {

// Where the lines lo..hi of a range go: the lines of it that stay, with those inserted
// inside it; nothing when all of them are deleted.
std::optional<std::pair<int, int>> spanAfter(int lo, int hi, const LineChange& change)
{
    if (change.count >= 0) return std::pair{*lineAfter(lo, change), *lineAfter(hi, change)};
    const int from = change.at, last = change.at - change.count - 1;
    if (lo >= from && hi <= last) return std::nullopt;
    return std::pair{lo < from ? lo : lo > last ? lo + change.count : from,
                     hi < from ? hi : hi > last ? hi + change.count : from - 1};
}

}  // namespace

std::optional<std::vector<ScriptReference>> scriptReferences(const QString& script)
{
    if (script.size() > kMaxHeldScriptLength) return std::nullopt;
    std::vector<ScriptReference> references;
    try {
        Parser p(script, kMaxColumns, kMaxRows, nullptr, nullptr, &references);
        p.run();
    } catch (const Failure&) {
        return std::nullopt;
    }
    return references;
}

QString scriptAfter(const QString& script, const LineChange& change)
{
    const auto references = scriptReferences(script);
    // A script that does not parse, or a change of zero lines, is returned unchanged.
    if (!references || change.count == 0) return script;
    const int limit = change.columns ? kMaxColumns : kMaxRows;
    QString out;
    qsizetype copied = 0;
    for (const ScriptReference& ref : *references) {
        // The corners, the first and the last (the same cell for a single reference), and
        // their lines along the change.
        int c1 = ref.column, r1 = ref.row;
        auto [c2, r2] = ref.to.value_or(std::pair{c1, r1});
        // a and b alias the changed axis of the corners, so assigning them updates c1/r1 and
        // c2/r2, which cellName writes.
        int& a = change.columns ? c1 : r1;
        int& b = change.columns ? c2 : r2;
        std::optional<std::pair<int, int>> span = spanAfter(std::min(a, b), std::max(a, b), change);
        // Moved past the last line a grid can have: a cell is gone, a range ends there.
        if (span && (span->first > limit || (!ref.to && span->second > limit))) span.reset();
        QString written = QString::fromUtf8(kDeletedReferenceText);
        if (span) {
            // The corners keep their order: the one written first stays the lower or the higher.
            const auto [lo, hi] = std::pair{span->first, std::min(span->second, limit)};
            const int newA = a <= b ? lo : hi, newB = a <= b ? hi : lo;
            // An unchanged reference keeps its original text, with its case and blanks, because it
            // is copied later along with the text around it.
            if (newA == a && newB == b) continue;
            a = newA;
            b = newB;
            written = cellName(c1, r1) + (ref.to ? u':' + cellName(c2, r2) : QString());
        }
        out += QStringView(script).mid(copied, ref.start - copied);
        out += written;
        copied = ref.end;
    }
    // Every rewritten reference ends after character 0, so copied is still 0 only when nothing was
    // rewritten.
    if (copied == 0) return script;   // nothing moved
    out += QStringView(script).mid(copied);
    return out;
}

std::optional<QString> spreadsheetFormula(const QString& script)
{
    if (!scriptSyntaxError(script).isEmpty()) return std::nullopt;
    QString formula;
    for (const QChar c : script) {
        if (c == u' ' || c == u'\t') continue;
        // Only the letters, digits and signs of the language, as a spreadsheet reads them.
        if (c.unicode() > 0x7E || c.unicode() < 0x21) return std::nullopt;
        formula += c.toUpper();
    }
    // Ensures exactly one leading "=": "=sum(b3:b9) * 2" becomes "=SUM(B3:B9)*2".
    if (formula.startsWith(u'=')) formula.remove(0, 1);
    return u'=' + formula;
}

QString cellName(int column, int row)
{
    return columnLetters(column) + QString::number(row);
}

QString columnLetters(int column)
{
    QString s;
    while (column > 0) {
        // Column 28 gives d=1 ('B'), then column becomes 1, which gives 'A', so the result is
        // "AB". A column of 0 or less gives an empty string.
        const int d = (column - 1) % 26;
        s.prepend(QChar(u'A' + d));
        column = (column - 1) / 26;
    }
    return s;
}

}  // namespace talvenor::report
