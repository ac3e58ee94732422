// Any bytes as a language file: reading never fails, every text is set, and the texts and header
// values written back in the file's layout read the same again.
#include "storage/Language.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qb::TLanguageFile file = qb::ParseLanguageFile(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (file.LocaleName.size() > 8 || file.RightToLeft != (file.CodePage == 1256))
        std::abort();
    QString text = QStringLiteral("header\r\nCodePage=%1\r\nLocaleName=%2\r\n")
                       .arg(file.CodePage)
                       .arg(file.LocaleName);
    for (int i = 0; i < qb::KLangCount; ++i) {
        const QString& entry = file.Texts[static_cast<std::size_t>(i)];
        if (entry.isEmpty() || entry.contains(u'\r') || entry.contains(u'\n'))
            std::abort();
        text += QStringLiteral("%1=%2\r\n").arg(i, 3, 10, QChar(u'0')).arg(entry);
    }
    const qb::TLanguageFile again = qb::ParseLanguageFile(text.toUtf8());
    if (again.Texts != file.Texts || again.LocaleName != file.LocaleName || again.CodePage != file.CodePage)
        std::abort();
    return 0;
}
