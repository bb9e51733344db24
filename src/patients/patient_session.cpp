#include "patients/patient_session.h"

#include "utils/clock.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
std::optional<QByteArray>& held() {
    static std::optional<QByteArray> key;
    return key;
}
std::optional<QDateTime>& lastActivity() {
    static std::optional<QDateTime> moment;
    return moment;
}
}  // namespace

std::optional<QByteArray> PatientSession::key() {
    return held();
}

bool PatientSession::isOpen() {
    return held().has_value();
}

void PatientSession::open(const QByteArray& key) {
    lock();
    held() = key;
    held()->detach();
}

void PatientSession::lock() {
    if (held()) held()->fill('\0');
    held().reset();
}

void PatientSession::touch() {
    lastActivity() = Clock::now();
}

qint64 PatientSession::idleForMs() {
    if (!lastActivity()) touch();
    return lastActivity()->msecsTo(Clock::now());
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { PatientSession::lock(); });
}  // namespace

}  // namespace davo
