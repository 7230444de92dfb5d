/*
 * Turns error numbers into the program's messages. wordsOf maps common errno values to words, and
 * systemErrorText adds the number. systemErrorTextOf works back from a library's text to its
 * number by comparing it with strerror's text for each number.
 */
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace talvenor {

namespace {

// Null for a number without words; the caller then uses generic words.
const char* wordsOf(int e)
{
    switch (e) {
    case EPERM: return "操作不被允许";
    case ENOENT: return "文件或文件夹不存在";
    case EIO: return "读写磁盘时出错";
    case ENXIO: return "设备不存在或没有连接";
    case EBADF: return "文件没有打开";
    case EAGAIN: return "资源暂时不可用,请稍后再试";
    case ENOMEM: return "内存不足";
    case EACCES: return "没有访问权限";
    case EBUSY: return "文件或设备正被占用";
    case EEXIST: return "已有同名的文件";
    case EXDEV: return "不能跨磁盘移动文件";
    case ENODEV: return "设备不存在";
    case ENOTDIR: return "路径中有一项不是文件夹";
    case EISDIR: return "这是一个文件夹,不是文件";
    case EINVAL: return "参数无效";
    // Too many open files, whether for the system or for the process, gets the same words.
    case ENFILE:
    case EMFILE: return "打开的文件太多";
    case ETXTBSY: return "文件正被执行,不能写入";
    case EFBIG: return "文件太大";
    case ENOSPC: return "磁盘已满";
    case ESPIPE: return "不能在这种文件中定位";
    case EROFS: return "磁盘或文件系统是只读的";
    case EMLINK: return "链接太多";
    case EPIPE: return "管道已断开";
    case ENAMETOOLONG: return "文件名太长";
    case ENOTEMPTY: return "文件夹不是空的";
    case ELOOP: return "符号链接循环,或链接层次太多";
    case EDQUOT: return "超出了磁盘配额";
    case ESTALE: return "网络文件已失效";
    case ETIMEDOUT: return "操作超时";
    case EINTR: return "操作被中断";
    case ECANCELED: return "操作已取消";
    case EOVERFLOW: return "数值超出范围(文件太大)";
    case EOPNOTSUPP: return "不支持这个操作";
    default: return nullptr;
    }
}

}  // namespace

QString systemErrorText(int errorNumber)
{
    // 0 is no error number, so it gets its own text and no number.
    if (errorNumber == 0)
        return QStringLiteral("未知的系统错误");
    const char* words = wordsOf(errorNumber);
    return QStringLiteral("%1(系统错误号 %2)")
        .arg(words ? QString::fromUtf8(words) : QStringLiteral("系统出错"))
        .arg(errorNumber);
}

QString systemErrorTextOf(const QString& libraryText, const QString& fallback)
{
    const QString text = libraryText.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        return fallback;
    // The C library's text of each number, as Qt passes it on.
    for (int e = 1; e < 200; ++e) {
        const char* library = std::strerror(e);
        // strerror's text is in the local encoding, hence fromLocal8Bit.
        if (library && text == QString::fromLocal8Bit(library))
            return systemErrorText(e);
    }
    // Anything else that is plain ASCII is a library's English; Qt's own translated texts
    // are the user's words already.
    for (const QChar c : text)
        if (c.unicode() > 127)
            return text;
    return fallback;
}

}  // namespace talvenor
