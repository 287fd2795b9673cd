#include "core/aids.h"

#include "fw/app.h"
#include "fw/run.h"

namespace core {

namespace {

bool g_aids = false;

// A run keeps the choice it started with, so that what it erases matches what it drew.
struct RunAids : fw::RunLocal {
    explicit RunAids(bool on) : on(on) {}
    void Enter() override {}
    void Leave() override {}
    bool on;
};

}  // namespace

bool TeachingAids() {
    if (fw::App::Exists()) {
        if (fw::Run* run = fw::App::Get().CurrentRun()) return run->Local<RunAids>(g_aids).on;
    }
    return g_aids;
}
bool CurrentTeachingAids() { return g_aids; }
void UseTeachingAids(bool on) { g_aids = on; }

}  // namespace core
