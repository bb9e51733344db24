#include "utils/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <QElapsedTimer>
#include <QtEndian>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <new>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace davo {

namespace {

void quiet(const std::string&, void*) {}

// Why reading stopped before the last page.
struct Unreadable {
    QString reason;  // for "PDF okunamadı: …"
};
struct OverBudget {};

// Reads page after page, handing each text on as it is read; throws Unreadable or OverBudget.
void readPages(const QByteArray& bytes, const PdfTextLimits& limits,
               const std::function<void(const QString&)>& onPage) {
    // Poppler talks about damaged files on stderr; the caller gets the message instead.
    poppler::set_debug_error_function(&quiet, nullptr);
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
    if (!doc) throw Unreadable{QStringLiteral("belge açılamadı")};
    if (doc->is_locked()) throw Unreadable{QStringLiteral("belge parolalı")};
    const int count = doc->pages();
    if (count > limits.maxPages) throw OverBudget{};
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        if (!page) throw Unreadable{QStringLiteral("sayfa açılamadı: %1").arg(i + 1)};
        const poppler::byte_array utf8 =
            page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        total += text.size();
        if (text.size() > limits.maxPageChars || total > limits.maxChars) throw OverBudget{};
        onPage(text);
    }
}

#ifdef Q_OS_UNIX

// What the reading child sends: frames of one tag byte and a 4-byte length, then the body.
constexpr char kPage = 'P';
constexpr char kUnreadable = 'U';
constexpr char kOverBudget = 'B';
constexpr char kDone = 'D';

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

void sendFrame(int fd, char tag, const QByteArray& body) {
    char head[5];
    head[0] = tag;
    qToLittleEndian<quint32>(quint32(body.size()), head + 1);
    if (!writeAll(fd, head, sizeof head) || !writeAll(fd, body.constData(), size_t(body.size()))) _exit(3);
}

long long vmSizeBytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmSize:", 7) == 0) kb = std::atoll(line + 7);
    std::fclose(f);
    return kb * 1024;
}

[[noreturn]] void childReads(int fd, const QByteArray& bytes, const PdfTextLimits& limits) {
    // The child may take only this much more memory; over it an allocation fails and the child
    // ends, which the parent reports as over budget. No core file for that.
    const long long base = vmSizeBytes();
    if (base > 0) {
        const rlim_t cap = rlim_t(base + limits.maxMemoryBytes);
        const rlimit as{cap, cap};
        setrlimit(RLIMIT_AS, &as);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Should the parent vanish, the child still stops on its own.
    const rlim_t seconds = rlim_t(limits.maxMilliseconds / 1000 + 5);
    const rlimit cpu{seconds, seconds};
    setrlimit(RLIMIT_CPU, &cpu);
    try {
        readPages(bytes, limits, [fd](const QString& text) { sendFrame(fd, kPage, text.toUtf8()); });
        sendFrame(fd, kDone, {});
    } catch (const Unreadable& u) {
        sendFrame(fd, kUnreadable, u.reason.toUtf8());
    } catch (const OverBudget&) {
        sendFrame(fd, kOverBudget, {});
    } catch (const std::bad_alloc&) {
        sendFrame(fd, kOverBudget, {});
    } catch (const std::exception& e) {
        sendFrame(fd, kUnreadable, QByteArray(e.what()));
    } catch (...) {
        sendFrame(fd, kOverBudget, {});
    }
    ::close(fd);
    _exit(0);
}

// Reads in a child process so that the memory and time limits hold whatever poppler does with
// the file. Returns the pages; throws Unreadable or OverBudget.
QStringList readInChild(const QByteArray& bytes, const PdfTextLimits& limits) {
    int fds[2];
    if (::pipe(fds) != 0) throw Unreadable{QString::fromLocal8Bit(std::strerror(errno))};
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw Unreadable{QString::fromLocal8Bit(std::strerror(error))};
    }
    if (child == 0) {
        ::close(fds[0]);
        childReads(fds[1], bytes, limits);
    }
    ::close(fds[1]);
    const int fd = fds[0];
    auto finish = [&](bool stop) {
        if (stop) ::kill(child, SIGKILL);
        ::close(fd);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    };

    QElapsedTimer clock;
    clock.start();
    QByteArray pending;
    QStringList pages;
    qint64 total = 0;
    char buffer[64 * 1024];
    for (;;) {
        // Whole frames first.
        while (pending.size() >= 5) {
            const char tag = pending.at(0);
            const quint32 length = qFromLittleEndian<quint32>(pending.constData() + 1);
            // UTF-8 takes at most three bytes for each character of a QString.
            if (tag == kPage &&
                (qint64(length) > 3 * limits.maxPageChars || pages.size() >= limits.maxPages)) {
                finish(true);
                throw OverBudget{};
            }
            if (pending.size() < 5 + qsizetype(length)) break;
            const QByteArray body = pending.mid(5, qsizetype(length));
            pending.remove(0, 5 + qsizetype(length));
            switch (tag) {
                case kPage:
                    pages << QString::fromUtf8(body);
                    total += pages.back().size();
                    if (pages.back().size() > limits.maxPageChars || total > limits.maxChars) {
                        finish(true);
                        throw OverBudget{};
                    }
                    break;
                case kDone:
                    finish(false);
                    return pages;
                case kUnreadable:
                    finish(false);
                    throw Unreadable{QString::fromUtf8(body)};
                default:
                    finish(true);
                    throw OverBudget{};
            }
        }
        const qint64 left = limits.maxMilliseconds - clock.elapsed();
        if (left <= 0) {
            finish(true);
            throw OverBudget{};
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;  // the clock decides on the next turn
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The child ended without its last word: it ran out of memory or crashed on the file.
            finish(false);
            throw OverBudget{};
        }
        pending.append(buffer, n);
    }
}

#endif

}  // namespace

QString pdfOverBudgetMessage(const QString& fileName) {
    return QStringLiteral("%1: dosya beklenenden çok büyük veya bozuk; okunmadı.")
        .arg(fileName.isEmpty() ? QStringLiteral("PDF") : fileName);
}

QStringList extractPdfPages(const QByteArray& bytes, const QString& fileName, const PdfTextLimits& limits) {
    try {
        if (bytes.size() > limits.maxFileBytes) throw OverBudget{};
#ifdef Q_OS_UNIX
        return readInChild(bytes, limits);
#else
        QStringList pages;
        readPages(bytes, limits, [&pages](const QString& text) { pages << text; });
        return pages;
#endif
    } catch (const OverBudget&) {
        throw PdfTextException(pdfOverBudgetMessage(fileName));
    } catch (const Unreadable& u) {
        throw PdfTextException(QStringLiteral("PDF okunamadı: ") + u.reason);
    } catch (const std::bad_alloc&) {
        throw PdfTextException(pdfOverBudgetMessage(fileName));
    } catch (const std::exception& e) {
        throw PdfTextException(QStringLiteral("PDF okunamadı: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace davo
