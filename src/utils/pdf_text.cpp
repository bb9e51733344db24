#include "utils/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace davo {

namespace {

void quiet(const std::string&, void*) {}

// What the user is told when the PDF library itself fails: its own text is English and says
// nothing a pharmacist can act on.
const QString kLibraryFailure = QStringLiteral("belge çözümlenemedi");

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

QList<qint64> limitArguments(const PdfTextLimits& l) {
    return {l.maxFileBytes, l.maxPages, l.maxPageChars, l.maxChars, l.maxMemoryBytes, l.maxMilliseconds};
}

// The reading child: the file comes on standard input, the frames go to standard output.
int childReads(const PdfTextLimits& limits) {
    // The child may take only this much more memory; over it an allocation fails and the child
    // ends, which the parent reports as over budget. No core file for that.
    const long long base = vmSizeBytes();
    if (base > 0) {
        const rlim_t cap = rlim_t(base + limits.maxFileBytes + limits.maxMemoryBytes);
        const rlimit as{cap, cap};
        setrlimit(RLIMIT_AS, &as);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Should the parent vanish, the child still stops on its own.
    const rlim_t seconds = rlim_t(limits.maxMilliseconds / 1000 + 5);
    const rlimit cpu{seconds, seconds};
    setrlimit(RLIMIT_CPU, &cpu);
    const int out = STDOUT_FILENO;
    try {
        QByteArray bytes;
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw Unreadable{QString::fromLocal8Bit(std::strerror(errno))};
            if (n == 0) break;
            bytes.append(buffer, n);
            if (bytes.size() > limits.maxFileBytes) throw OverBudget{};
        }
        readPages(bytes, limits, [out](const QString& text) { sendFrame(out, kPage, text.toUtf8()); });
        sendFrame(out, kDone, {});
    } catch (const Unreadable& u) {
        sendFrame(out, kUnreadable, u.reason.toUtf8());
    } catch (const OverBudget&) {
        sendFrame(out, kOverBudget, {});
    } catch (const std::bad_alloc&) {
        sendFrame(out, kOverBudget, {});
    } catch (const std::exception&) {
        sendFrame(out, kUnreadable, kLibraryFailure.toUtf8());
    } catch (...) {
        sendFrame(out, kOverBudget, {});
    }
    return 0;
}

QByteArray ownProgram() {
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return path.isEmpty() ? QByteArray("/proc/self/exe") : QFile::encodeName(path);
}

// Starts the program afresh in its reading mode with `end` as its standard input and output.
pid_t startReader(int end, const PdfTextLimits& limits) {
    const QByteArray program = ownProgram();
    QList<QByteArray> args{program, QByteArray(kPdfReaderArgument)};
    for (qint64 v : limitArguments(limits)) args << QByteArray::number(v);
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, end, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, end, STDOUT_FILENO);
    pid_t child = -1;
    const int error = posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw Unreadable{QString::fromLocal8Bit(std::strerror(error))};
    return child;
}

// Reads in a child process so that the memory and time limits hold whatever poppler does with
// the file. Returns the pages; throws Unreadable or OverBudget.
QStringList readInChild(const QByteArray& bytes, const PdfTextLimits& limits) {
    // One socket both ways: the file goes in while pages come out, and a child that stops early
    // cannot stop us with a broken pipe.
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw Unreadable{QString::fromLocal8Bit(std::strerror(errno))};
    pid_t child = -1;
    try {
        child = startReader(fds[1], limits);
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw;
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
    qint64 sent = 0;
    bool inputClosed = false;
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
        if (sent >= bytes.size() && !inputClosed) {
            ::shutdown(fd, SHUT_WR);  // the child reads to the end
            inputClosed = true;
        }
        const bool sending = sent < bytes.size();
        pollfd p{fd, short(POLLIN | (sending ? POLLOUT : 0)), 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;  // the clock decides on the next turn
        if (sending && (p.revents & POLLOUT)) {
            const ssize_t n =
                ::send(fd, bytes.constData() + sent, size_t(std::min<qint64>(bytes.size() - sent, 1 << 16)),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) sent += n;
            // A child that stopped reading has said or will say why in its frames.
            if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) sent = bytes.size();
        }
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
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

bool isPdfReaderMode(int argc, char** argv) {
    return argc >= 2 && std::strcmp(argv[1], kPdfReaderArgument) == 0;
}

int runPdfReader(int argc, char** argv) {
#ifdef Q_OS_UNIX
    PdfTextLimits limits;
    QList<qint64> values;
    for (int i = 2; i < argc; ++i) values << QByteArray(argv[i]).toLongLong();
    if (values.size() != limitArguments(limits).size()) return 2;
    limits.maxFileBytes = values[0];
    limits.maxPages = int(values[1]);
    limits.maxPageChars = values[2];
    limits.maxChars = values[3];
    limits.maxMemoryBytes = values[4];
    limits.maxMilliseconds = int(values[5]);
    return childReads(limits);
#else
    (void)argc;
    (void)argv;
    return 2;
#endif
}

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
    } catch (const std::exception&) {
        throw PdfTextException(QStringLiteral("PDF okunamadı: ") + kLibraryFailure);
    }
}

}  // namespace davo
