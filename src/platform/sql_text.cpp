/*
 * Builds and checks the SQL texts a record source runs as. topLevelWords walks the text once,
 * skipping quoted parts, comments and anything in parentheses, and returns the words at depth zero
 * with their positions. recordSourceQuery, recordSourceOrderTerms and inRowidOrderAlone use those
 * words to decide whether a source is a table name or a SELECT, and where its DISTINCT, ORDER BY,
 * LIMIT and compound keywords sit. Each of them first drops trailing semicolons and blanks, so
 * positions refer to that trimmed text; checkRecordSource runs its own scan and refuses by
 * throwing.
 */
#include "platform/sql_text.h"

#include "platform/database.h"

#include <algorithm>
#include <vector>

namespace talvenor {

namespace {

// Top-level words of an SQL text: position and upper-cased word, skipping literals,
// quoted identifiers, comments and everything inside parentheses.
struct Word {
    qsizetype pos;
    qsizetype end;
    // Upper-cased so keywords match in any case: "order" and "Order" both give "ORDER".
    QString upper;
};

// Digits and every character above ASCII count, so a Chinese column name scans as one word, just
// like an ASCII identifier.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.unicode() > 127; }

std::vector<Word> topLevelWords(const QString& sql)
{
    std::vector<Word> words;
    // Words inside parentheses, such as the SELECT of a subquery, are scanned whole but not kept.
    int depth = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Moves i past the quoted part that starts at i. A doubled closing quote ('it''s') stays
    // inside, but a bracketed name's ']' always closes. An unclosed quote runs to the end of the
    // text.
    auto skipQuoted = [&](QChar close) {
        ++i;
        while (i < n) {
            if (sql[i] == close) {
                if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            skipQuoted(c);
        } else if (c == u'[') {
            skipQuoted(u']');
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            if (depth == 0)
                words.push_back({start, i, sql.mid(start, i - start).toUpper()});
        } else {
            ++i;
        }
    }
    return words;
}

// "  SELECT a FROM t ; ; " gives "SELECT a FROM t": each pass trims again, so blanks between
// semicolons go too.
QString stripTrailingSemicolons(QString s)
{
    s = s.trimmed();
    while (s.endsWith(u';'))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

}  // namespace

// Only a semicolon that is not trailing counts as a second statement, so "SELECT 1;" passes and
// "SELECT 1; DELETE FROM t" is refused.
void checkRecordSource(const QString& source)
{
    const QString sql = stripTrailingSemicolons(source);
    const auto refuse = [](const QString& why) { throw DbError(dberr::kSyntax, why); };
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // A text literal: only the empty one, which stands for "no text".
            qsizetype j = i + 1;
            // empty stays true only for '' itself; a doubled quote inside, as in '''', counts as
            // text.
            bool empty = true;
            while (j < n) {
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        empty = false;
                        j += 2;
                        continue;
                    }
                    break;
                }
                empty = false;
                ++j;
            }
            // j >= n means the literal never closed, which is refused too.
            if (!empty || j >= n)
                refuse(QStringLiteral("记录源中含有文字值:输入的内容只能作为参数传入"));
            i = j + 1;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            // A ';' or "--" inside a quoted name is skipped with the name and is never taken for a
            // statement end or a comment.
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype e = sql.indexOf(close, i + 1);
            i = e < 0 ? n : e + 1;
        } else if (c == u';') {
            refuse(QStringLiteral("记录源只能是一条查询语句"));
        } else if ((c == u'-' && i + 1 < n && sql[i + 1] == u'-') || (c == u'/' && i + 1 < n && sql[i + 1] == u'*')) {
            refuse(QStringLiteral("记录源中不能含有注释"));
        } else {
            ++i;
        }
    }
}

// Each double quote is doubled, so the name cannot end the quoting.
QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Columns a and b give ifnull("a",'')||ifnull("b",''); each NULL becomes '' because || with a NULL
// yields NULL. An empty list gives the empty text.
QString sqlConcat(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("ifnull(%1,'')").arg(quoteIdentifier(c));
    return parts.join(QStringLiteral("||"));
}

// "SELECT DISTINCT a FROM t ORDER BY a LIMIT 5" becomes "SELECT DISTINCT rowid AS
// "talvenor_rowid", a FROM t ORDER BY a , rowid LIMIT 5".
QString recordSourceQuery(const QString& source)
{
    const QString rowidColumn = QStringLiteral("rowid AS ") + quoteIdentifier(QString::fromLatin1(kRowidColumn));
    const QString sql = stripTrailingSemicolons(source);
    const std::vector<Word> words = topLevelWords(sql);
    // Without a leading SELECT, the whole text is a table name: it is used as written when it
    // starts with a quote or bracket, and quoted otherwise.
    if (words.empty() || words.front().pos != 0 || words.front().upper != QLatin1String("SELECT")) {
        // A table name, quoted or not.
        const QString table = (sql.startsWith(u'"') || sql.startsWith(u'[') || sql.startsWith(u'`'))
                                  ? sql
                                  : quoteIdentifier(sql);
        return QStringLiteral("SELECT %1, * FROM %2 ORDER BY rowid").arg(rowidColumn, table);
    }
    // The rowid goes first in the column list, after DISTINCT or ALL.
    qsizetype insertAt = words[0].end;
    if (words.size() > 1 && (words[1].upper == QLatin1String("DISTINCT") || words[1].upper == QLatin1String("ALL")))
        insertAt = words[1].end;
    // The rowid is the last key of the order, before any LIMIT.
    qsizetype orderAt = -1;
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
        if (words[k].upper == QLatin1String("ORDER") && words[k + 1].upper == QLatin1String("BY"))
            orderAt = words[k].pos;
    qsizetype limitAt = -1;
    // Only a LIMIT after the last ORDER BY counts. With no ORDER BY, orderAt is -1, so any
    // top-level LIMIT counts, and the last one found is used.
    for (const Word& w : words)
        if (w.upper == QLatin1String("LIMIT") && w.pos > orderAt)
            limitAt = w.pos;
    const QString tail = orderAt >= 0 ? QStringLiteral(", rowid") : QStringLiteral(" ORDER BY rowid");
    QString out = sql;
    if (limitAt >= 0)
        out.insert(limitAt, tail.trimmed() + u' ');
    else
        out.append(tail);
    // Inserted last because it lies before both positions above, and inserting it first would
    // shift them.
    out.insert(insertAt, u' ' + rowidColumn + u',');
    return out;
}

namespace {

// The texts between the top-level commas of sql[from, to), trimmed.
QStringList splitAtTopLevelCommas(const QString& sql, qsizetype from, qsizetype to)
{
    QStringList parts;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = sql[i];
        // A comma inside a quoted part does not split: the scan jumps to the first closing
        // character.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype e = sql.indexOf(close, i + 1);
            i = e < 0 ? to : e;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u',' && depth == 0) {
            parts << sql.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    // The last part is always added, so a range without commas gives one part.
    parts << sql.mid(start, to - start).trimmed();
    return parts;
}

}  // namespace

// "SELECT * FROM t ORDER BY name ASC, code LIMIT 9" gives name and code: the terms run from after
// BY up to LIMIT, and the trailing ASC is dropped.
std::optional<QStringList> recordSourceOrderTerms(const QString& source)
{
    const QString sql = stripTrailingSemicolons(source);
    const std::vector<Word> words = topLevelWords(sql);
    if (words.empty() || words.front().pos != 0 || words.front().upper != QLatin1String("SELECT"))
        return QStringList();   // a table name
    qsizetype byEnd = -1;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const QString& w = words[k].upper;
        if (w == QLatin1String("UNION") || w == QLatin1String("INTERSECT") || w == QLatin1String("EXCEPT"))
            return std::nullopt;
        if (k + 1 < words.size() && w == QLatin1String("ORDER") && words[k + 1].upper == QLatin1String("BY"))
            byEnd = words[k + 1].end;
    }
    if (byEnd < 0)
        return QStringList();
    qsizetype end = sql.size();
    for (const Word& w : words)
        if (w.pos > byEnd && w.upper == QLatin1String("LIMIT"))
            end = std::min(end, w.pos);
    QStringList terms;
    for (QString term : splitAtTopLevelCommas(sql, byEnd, end)) {
        // Words of the term alone, so a DESC inside a call's parentheses does not count.
        const std::vector<Word> own = topLevelWords(term);
        for (const Word& w : own)
            if (w.upper == QLatin1String("DESC") || w.upper == QLatin1String("NULLS"))
                return std::nullopt;
        // ASC is dropped only when it ends the term.
        if (!own.empty() && own.back().upper == QLatin1String("ASC") && own.back().end == term.size())
            term = term.left(own.back().pos).trimmed();
        bool position = false;
        // A whole number is a column position (ORDER BY 2) and gives nothing, as does an empty
        // term such as the one after "ORDER BY a,".
        term.toInt(&position);
        if (term.isEmpty() || position)
            return std::nullopt;
        terms << term;
    }
    return terms;
}

// For a SELECT, any top-level ORDER, LIMIT or compound keyword anywhere makes it false.
bool inRowidOrderAlone(const QString& source)
{
    const QString sql = stripTrailingSemicolons(source);
    const std::vector<Word> words = topLevelWords(sql);
    if (words.empty() || words.front().pos != 0 || words.front().upper != QLatin1String("SELECT"))
        return true;  // a table name
    for (const Word& w : words)
        if (w.upper == QLatin1String("ORDER") || w.upper == QLatin1String("LIMIT") ||
            w.upper == QLatin1String("UNION") || w.upper == QLatin1String("INTERSECT") ||
            w.upper == QLatin1String("EXCEPT"))
            return false;
    return true;
}
}  // namespace talvenor
