#include "NameFilterPatterns.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QStringList nameFilterPatterns(const QString &filter)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    static const QRegularExpression separators(QStringLiteral("[ ;]"));
    const QRegularExpressionMatch match = inParentheses.match(filter);
    const QString list = match.hasMatch() ? match.captured(1) : filter;
    QStringList patterns = list.split(separators, Qt::SkipEmptyParts);
    for (QString &pattern : patterns) {
        if (pattern == QStringLiteral("*.*"))
            pattern = QStringLiteral("*");
    }
    return patterns;
}

QString nameForFilter(const QString &fileName, const QStringList &patterns)
{
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.isEmpty() || patterns.isEmpty() ||
        QDir::match(patterns, QFileInfo(fileName).fileName()))
        return fileName;
    const QString wanted = QFileInfo(patterns.first()).suffix();
    if (wanted.isEmpty() || wanted.contains(QLatin1Char('*')) || wanted.contains(QLatin1Char('?')))
        return fileName;
    return fileName.left(fileName.size() - extension.size()) + wanted;
}
