#include "support/peak_memory.h"

#include <QFile>
#include <QThreadPool>
#include <QtGlobal>
#include <exception>

#include "utils/work_lanes.h"

#ifdef Q_OS_LINUX
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace davo::testing {

#ifdef Q_OS_LINUX
namespace {

long long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace
#endif

std::optional<ChildOutcome> runMeasured(const std::function<void()>& work) {
#ifdef Q_OS_LINUX
    QThreadPool::globalInstance()->waitForDone();
    waitForIdleWork();
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        // A child forked while another thread held a library lock can wait on it forever: it
        // ends itself and the work is measured again in a fresh child.
        alarm(300);
        ::close(fds[0]);
        // Free memory the parent kept goes back first, so that handing it back later does not
        // count as the work's. Then the high-water mark starts afresh at what the child holds now
        // (Linux 4.0 on).
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");
        clear.close();
        const long long startKb = statusKb("VmRSS");
        QString message;
        try {
            work();
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
            message = QStringLiteral("?");
        }
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        const long long peakKb = std::max<long long>(statusKb("VmHWM"), children.ru_maxrss);
        malloc_trim(0);
        const long long endKb = statusKb("VmRSS");
        writeAll(fds[1], QByteArray::number((peakKb - startKb) * 1024) + ' ' +
                             QByteArray::number((endKb - startKb) * 1024) + '\n' + message.toUtf8());
        ::close(fds[1]);
        _exit(0);
    }
    ::close(fds[1]);
    QByteArray reply;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        reply.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    static int retries = 2;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM && retries-- > 0) return runMeasured(work);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const qsizetype cut = reply.indexOf('\n');
    if (cut < 0) return std::nullopt;
    const QList<QByteArray> figures = reply.left(cut).split(' ');
    return ChildOutcome{QString::fromUtf8(reply.mid(cut + 1)), figures.value(0).toLongLong(),
                        figures.value(1).toLongLong()};
#else
    (void)work;
    return std::nullopt;
#endif
}

}  // namespace davo::testing
