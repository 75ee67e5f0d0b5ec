// GoogleTest on Windows starts a thread of its own the first time a test's
// thread uses SCOPED_TRACE or reports a failure: it waits for the test's thread
// to end, to free what GoogleTest kept for it. A test that ends while that
// thread is still starting takes Wine down with it (SIGSEGV in the new thread,
// after "[  PASSED  ]"), now and then on a busy machine. So the thread is
// started before the first test here, and the tests begin once it has run:
// once the loader has called this program's thread-attach callback in it.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

HANDLE g_hThreadAttached = nullptr;

void NTAPI onThreadAttach(PVOID, DWORD dwReason, PVOID) {
  if (dwReason == DLL_THREAD_ATTACH && g_hThreadAttached != nullptr)
    SetEvent(g_hThreadAttached);
}

class GTestThreadFirst : public ::testing::Environment {
 public:
  void SetUp() override {
    g_hThreadAttached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(g_hThreadAttached, nullptr) << GetLastError();
    { SCOPED_TRACE("GoogleTest starts its thread"); }
    // A thread that never starts fails every test of the run, named.
    ASSERT_EQ(WaitForSingleObject(g_hThreadAttached, 60000), WAIT_OBJECT_0)
        << "GoogleTest's thread did not start";
  }
  void TearDown() override {
    CloseHandle(g_hThreadAttached);
    g_hThreadAttached = nullptr;
  }
};

[[maybe_unused]] ::testing::Environment* const kpEnvironment =
    ::testing::AddGlobalTestEnvironment(new GTestThreadFirst);

}  // namespace

// The loader calls the functions in the .CRT$XL* sections for each thread that
// starts, after the system has made it ready to run the program's code.
extern "C" __attribute__((section(".CRT$XLY"), used))
const PIMAGE_TLS_CALLBACK kestrimoOnThreadAttach = onThreadAttach;
