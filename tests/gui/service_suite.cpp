// The main window on the message bus: a second start's raise brings a hidden or minimised
// window to the front (and leaves the service's window hidden); in service mode the hidden
// window announces itself to the calling program and answers its requests there.
// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/records.hpp"
#include "app/copydata_service.hpp"

#include <QApplication>
#include <QDir>
#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "app/gui/main_window.hpp"
#include "app/instance_raise.hpp"
#include "bankdir/bank_data.hpp"
#include "gui_suites.hpp"

using namespace tessaro;

namespace {

struct BusHarness {
  QTemporaryDir dir;
  // Missing until the first endpoint makes it, so it is created with the bus's own mode.
  std::string runtimeDir = dir.filePath(QStringLiteral("run")).toStdString();
  std::unique_ptr<BankData> data;

  std::unique_ptr<TTS_OR_KM> Make(WindowHandle clientWindow) {
#ifdef TESSARO_SAMPLE_DATA
    data = std::make_unique<BankData>(TESSARO_SAMPLE_DATA);
#else
    data = std::make_unique<BankData>(dir.path().toStdString());
#endif
    MainWindowServices s;
    s.data = data.get();
    s.workDir = dir.path().toStdString();
    s.showDisclaimer = [](GuiContext&, QWidget*) { return true; };
    s.today = [] { return DateFromCivil(2025, 7, 1); };
    s.runtimeDir = runtimeDir;
    s.clientWindow = clientWindow;
    return std::make_unique<TTS_OR_KM>(std::move(s));
  }
};

// A calling program on its own thread (a send blocks until the window, served by this
// thread's event loop, has handled it): it waits for the announcement, sends one request and
// keeps what comes back.
struct CallingProgram {
  std::string runtimeDir;
  std::string request;
  std::promise<WindowHandle> ownHandle;
  std::atomic<WindowHandle> announced{0};
  std::atomic<bool> done{false};
  SendStatus sendStatus = SendStatus::kInvalid;
  std::vector<BusMessage> replies;
  std::thread thread;

  void Start() {
    thread = std::thread([this] {
      const std::uint32_t announcement = RegisterWindowMessage(runtimeDir, kClientHandleMessageName);
      auto endpoint = BusEndpoint::Create(runtimeDir, [this, announcement](const BusMessage& m) -> std::int64_t {
        if (m.kind == BusKind::kMessage && m.number == announcement && m.wparam == 0)
          announced = static_cast<WindowHandle>(m.lparam);
        if (m.kind == BusKind::kCopyData) replies.push_back(m);
        return 1;
      });
      ownHandle.set_value(endpoint ? endpoint->handle() : 0);
      for (int i = 0; endpoint && announced == 0 && i < 100; ++i) endpoint->Pump(50);
      if (endpoint && announced != 0) {
        BusMessage m;
        m.kind = BusKind::kCopyData;
        m.sender = endpoint->handle();
        m.number = 1;
        m.bytes = request;
        sendStatus = endpoint->Send(announced, m).status;
      }
      done = true;
    });
  }
  ~CallingProgram() {
    if (thread.joinable()) thread.join();
  }
};

std::string Text(const std::string& block, std::size_t at) { return std::string(block.c_str() + at); }

class ServiceSuite : public QObject {
  Q_OBJECT
 private slots:
  void raiseBringsTheWindowForward_data() {
    QTest::addColumn<bool>("minimised");
    QTest::newRow("hidden") << false;
    QTest::newRow("minimised") << true;
  }
  void raiseBringsTheWindowForward() {
    QFETCH(bool, minimised);
    BusHarness h;
    auto w = h.Make(0);
    QVERIFY(w->Endpoint() != nullptr);
    QCOMPARE(PublishedMainWindow(h.runtimeDir), w->Endpoint()->handle());
    if (minimised) {
      w->showMinimized();
      QTRY_VERIFY(w->isMinimized());
    }
    QVERIFY(!w->isVisible() || w->isMinimized());
    // The second start waits for the window's answer, so it runs beside the event loop.
    auto raised = std::async(std::launch::async, [&h] { return AskRunningInstanceToRaise(h.runtimeDir); });
    QTRY_VERIFY(raised.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QVERIFY(raised.get());
    // The window comes forward once the event loop runs again, which may be after the answer
    // arrived; a minimised window is visible all along.
    QTRY_VERIFY(w->isVisible());
    QTRY_VERIFY(!w->isMinimized());
    QTRY_VERIFY(w->isActiveWindow());
  }

  void serviceWindowAnswersItsCallerAndStaysHidden() {
    BusHarness h;
    std::string request(kServiceBlockSize, '\0');
    request.replace(0, 8, "20050550");
    request.replace(9, 10, "1234567897");
    CallingProgram caller;
    caller.runtimeDir = h.runtimeDir;
    caller.request = request;
    caller.Start();
    const WindowHandle client = caller.ownHandle.get_future().get();
    QVERIFY(client != 0);

    auto w = h.Make(client);
    QVERIFY(w->ServiceMode());
    QVERIFY(w->Endpoint() != nullptr);
    QTimer::singleShot(0, w.get(), &TTS_OR_KM::SetUp);
    QTRY_VERIFY(caller.done);
    caller.thread.join();
    QCOMPARE(caller.announced.load(), w->Endpoint()->handle());
    QCOMPARE(caller.sendStatus, SendStatus::kHandled);
    QCOMPARE(w->RequestsAnswered(), std::uint64_t{1});
    QCOMPARE(caller.replies.size(), std::size_t{1});
    const BusMessage& reply = caller.replies.front();
    QCOMPARE(reply.sender, w->Endpoint()->handle());
    QCOMPARE(reply.number, kServiceReplyType);
    QCOMPARE(reply.bytes.size(), kServiceBlockSize);
    QCOMPARE(Text(reply.bytes, kBlockBankCode), std::string("20050550"));
    QCOMPARE(Text(reply.bytes, kBlockAccount), std::string("1234567897"));
#ifdef TESSARO_SAMPLE_DATA
    QCOMPARE(Text(reply.bytes, kBlockBic), std::string("HASPDEHHXXX"));
    QCOMPARE(Text(reply.bytes, kBlockIban), std::string("DE39200505501234567897"));
    QCOMPARE(Text(reply.bytes, kBlockResultCode), std::string("00"));
#endif

    // A second start's raise is answered, but the service's window never shows.
    auto raised = std::async(std::launch::async, [&h] { return AskRunningInstanceToRaise(h.runtimeDir); });
    QTRY_VERIFY(raised.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QVERIFY(raised.get());
    QTest::qWait(50);
    QVERIFY(!w->isVisible());
  }

  // A close message sent to the service's window shuts it down; gone, its names are off the bus.
  void closeMessageClosesTheServiceWindow() {
    BusHarness h;
    auto w = h.Make(4242);
    QVERIFY(w->Endpoint() != nullptr);
    const WindowHandle handle = w->Endpoint()->handle();
    QCOMPARE(ReadHandleFile(h.runtimeDir + "/service-for-4242"), handle);
    BusMessage close;
    close.kind = BusKind::kMessage;
    close.number = kMsgClose;
    auto sent = std::async(std::launch::async, [&h, handle, close] { return SendWithoutEndpoint(h.runtimeDir, handle, close); });
    QTRY_VERIFY(sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QVERIFY(sent.get().ok());
    QTRY_VERIFY(w->ShutDown());
    w.reset();
    QCOMPARE(PublishedMainWindow(h.runtimeDir), WindowHandle{0});
    QCOMPARE(ReadHandleFile(h.runtimeDir + "/service-for-4242"), WindowHandle{0});
  }
};

}  // namespace

std::unique_ptr<QObject> tessaro_gui_tests::MakeServiceSuite() { return std::make_unique<ServiceSuite>(); }

#include "service_suite.moc"
