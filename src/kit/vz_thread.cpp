#include "kit/vz_thread.h"

#include <sys/resource.h>
#include <unistd.h>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>

#include <system_error>
#include <thread>
#include <utility>

#include "kit/background_work.h"
#include "kit/vz_containers.h"
#include "kit/vz_trace.h"

VZThreadManager* g_ThreadManager = nullptr;

namespace {

// Starts fn on a new detached thread; a thread the system refuses is logged.
void StartDetached(std::function<void()> fn) {
  try {
    std::thread(std::move(fn)).detach();
  } catch (const std::system_error&) {
    VZ_ASSERT_FAIL();
  }
}

// The highest nice value: a thread at it gets a share of a core only when the others leave one.
constexpr int kLowestNice = 19;

}  // namespace

void VZRunAheadOfNeed() {
  // Linux keeps a nice value per thread: this thread's id renices this thread only.
  if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLowestNice) != 0) VZ_ASSERT_FAIL();
}

// ---- CVZFunMsg ----

CVZFunMsg::CVZFunMsg(VZThreadFun fn, void* obj, CVZFunParam* param)
    : m_pFun(fn), m_pObj(obj), m_pParam(param) {
  if (m_pParam) m_pParam->Retain();
}

CVZFunMsg::~CVZFunMsg() {
  if (m_pParam) m_pParam->Release();
}

// ---- ExThread ----

ExThread::~ExThread() {
  cancleThread();
}

void ExThread::createThreadAlive(const char* name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pThreadRunning) return;
  m_bCancled = std::make_shared<std::atomic<bool>>(false);
  QThread* thread = new QThread;
  if (name) thread->setObjectName(QString::fromUtf8(name));
  QObject* context = new QObject;
  context->moveToThread(thread);
  // QThread's own run() is the loop; items posted before it starts wait for it.
  thread->start();
  m_pThreadRunning = thread;
  m_pContext = context;
}

QThread* ExThread::getThread() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pThreadRunning;
}

int ExThread::Perform(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pContext || !fn) return 0;
  // The loop may still be working through a batch of posted items when it is told to quit.
  // The item counts as work under way from now until it has run or is dropped with its loop.
  std::function<void()> item = [cancelled = m_bCancled, fn = std::move(fn),
                                mark = VZBackgroundWork::Begin(VZBackgroundWork::kWorkerItem)] {
    if (!cancelled->load()) fn();
  };
  return QMetaObject::invokeMethod(m_pContext, std::move(item), Qt::QueuedConnection) ? 1 : 0;
}

void ExThread::cancleThread() {
  QThread* thread = nullptr;
  QObject* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bCancled) m_bCancled->store(true);
    thread = std::exchange(m_pThreadRunning, nullptr);
    context = std::exchange(m_pContext, nullptr);
  }
  if (!thread) return;
  thread->quit();
  if (QThread::currentThread() == thread) {
    // An item on this thread cannot wait for its own end: the loop stops once the item returns, and a
    // helper thread collects it. Deleting the context drops the items not yet run.
    StartDetached([thread, context] {
      thread->wait();
      delete context;
      delete thread;
    });
    return;
  }
  thread->wait();
  delete context;
  delete thread;
}

int ExThread::IsCurrentThread() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pThreadRunning && QThread::currentThread() == m_pThreadRunning ? 1 : 0;
}

// ---- VZThreadObject ----

namespace {

// The calls queued on a persistent thread. Shared between the thread object and every hand-off posted to
// the thread, so a running call survives the object being deleted from inside it.
struct VZCallQueue {
  ~VZCallQueue() { m_pAryThreadFuns.DestroyAll(); }

  // Both under m_pTheLock. Only finished calls go, so a running call and its parameter are never freed.
  void RemoveFinished() {
    for (int i = m_pAryThreadFuns.GetSize() - 1; i >= 0; --i) {
      CVZFunMsg* msg = m_pAryThreadFuns.GetAt(i);
      if (!msg || msg->m_bFinished) m_pAryThreadFuns.RemoveAtAndDestroyElem(i);
    }
  }
  void RemoveNotStarted() {
    for (int i = m_pAryThreadFuns.GetSize() - 1; i >= 0; --i) {
      CVZFunMsg* msg = m_pAryThreadFuns.GetAt(i);
      if (!msg || !msg->m_bRunning) m_pAryThreadFuns.RemoveAtAndDestroyElem(i);
    }
  }

  std::mutex m_pTheLock;
  CVZArrayPtr<CVZFunMsg> m_pAryThreadFuns;
};

// One hand-off on the persistent thread: runs the oldest call not yet started, then drops finished ones.
void HandleInRunningThread(const std::shared_ptr<VZCallQueue>& queue) {
  CVZFunMsg* msg = nullptr;
  {
    std::lock_guard<std::mutex> lock(queue->m_pTheLock);
    for (int i = 0; i < queue->m_pAryThreadFuns.GetSize(); ++i) {
      CVZFunMsg* candidate = queue->m_pAryThreadFuns.GetAt(i);
      if (candidate && !candidate->m_bRunning) {
        candidate->m_bRunning = 1;
        msg = candidate;
        break;
      }
    }
  }
  if (!msg) return;
  msg->m_pFun(msg->m_pObj, msg->m_pParam);
  std::lock_guard<std::mutex> lock(queue->m_pTheLock);
  msg->m_bFinished = 1;
  queue->RemoveFinished();
}

}  // namespace

class VZThreadObject {
 public:
  VZThreadObject() : m_pQueue(std::make_shared<VZCallQueue>()) {}
  ~VZThreadObject() { cancleThread(); }
  VZThreadObject(const VZThreadObject&) = delete;
  VZThreadObject& operator=(const VZThreadObject&) = delete;

  void CreateAndStartThread(VZThreadFun fn, void* obj, void* param, int /*suspend*/) {
    if (!fn) return;
    m_pFun = fn;
    m_pObj = obj;
    m_pParam = param;
    // The thread takes copies: deleting this object does not disturb it.
    StartDetached([fn, obj, param] { fn(obj, param); });
  }

  void createThread() {
    std::lock_guard<std::mutex> lock(m_pQueue->m_pTheLock);
    m_bCancled = 0;
    if (m_pThreadRunning) return;
    m_pThreadRunning = std::make_unique<ExThread>();
    m_pThreadRunning->createThreadAlive("CVZThread");
  }

  // 1 when the call was queued.
  int runFunInThread(VZThreadFun fn, void* obj, CVZFunParam* param) {
    std::lock_guard<std::mutex> lock(m_pQueue->m_pTheLock);
    if (!m_pThreadRunning) return 0;
    m_pQueue->RemoveFinished();
    if (fn) m_pQueue->m_pAryThreadFuns.Add(new CVZFunMsg(fn, obj, param));
    std::shared_ptr<VZCallQueue> queue = m_pQueue;
    m_pThreadRunning->Perform([queue] { HandleInRunningThread(queue); });
    return 1;
  }

  void cancleThread() {
    std::unique_ptr<ExThread> thread;
    {
      std::lock_guard<std::mutex> lock(m_pQueue->m_pTheLock);
      m_bCancled = 1;
      thread = std::move(m_pThreadRunning);
    }
    // Not under the lock: the running call may still queue or finish while we wait for it.
    if (thread) thread->cancleThread();
    std::lock_guard<std::mutex> lock(m_pQueue->m_pTheLock);
    m_pQueue->RemoveNotStarted();
  }

  QThread* GetThread() {
    std::lock_guard<std::mutex> lock(m_pQueue->m_pTheLock);
    return m_pThreadRunning ? m_pThreadRunning->getThread() : nullptr;
  }

 private:
  VZThreadFun m_pFun = nullptr;
  void* m_pObj = nullptr;
  void* m_pParam = nullptr;
  std::unique_ptr<ExThread> m_pThreadRunning;
  std::shared_ptr<VZCallQueue> m_pQueue;
  int32_t m_bCancled = 1;
};

// ---- IVZThread / CVZThread ----

IVZThread::~IVZThread() {
  if (m_bCreated) IVZThread::CloseThread();
}

CVZThread::CVZThread() = default;

CVZThread::~CVZThread() {
  if (m_pWorker) {
    m_pWorker->cancleThread();
    m_pWorker.reset();
  }
}

void CVZThread::Init() {
  if (!m_pWorker) m_pWorker = std::make_unique<VZThreadObject>();
}

void CVZThread::CreateAndStartThread(VZThreadFun fn, void* obj, void* param) {
  if (m_pWorker) m_pWorker->CreateAndStartThread(fn, obj, param, 0);
}

void CVZThread::CreateThread() {
  if (m_bCreated) return;
  m_bCreated = 1;
  if (m_pWorker) m_pWorker->createThread();
}

int CVZThread::RunFunInThread(VZThreadFun fn, void* obj, CVZFunParam* param) {
  if (!m_bCreated || !m_pWorker) return 0;
  return m_pWorker->runFunInThread(fn, obj, param);
}

void CVZThread::CloseThread() {
  if (m_bCreated && m_pWorker) m_pWorker->cancleThread();
  m_bCreated = 0;
}

QThread* CVZThread::GetRunningThread() const {
  return m_pWorker ? m_pWorker->GetThread() : nullptr;
}

// ---- VZThreadManager ----

namespace {

constexpr const char* kThreadKindNames[VZThreadKind_Count] = {
    "requestXmlUrl",   "praseXml",   "sqlQuery",        "domainParse",
    "requestJsonnUrl", "deviceInfo", "requestImageUrl",
};

}  // namespace

const char* VZThreadManager::GetKindName(int kind) {
  return kind >= 0 && kind < VZThreadKind_Count ? kThreadKindNames[kind] : nullptr;
}

VZThreadManager::~VZThreadManager() {
  // An item finishing during the wait may ask for a worker again, so repeat until none is left.
  for (;;) {
    std::map<std::string, std::shared_ptr<ExThread>> threads;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      threads.swap(m_pThreads);
    }
    if (threads.empty()) break;
    for (auto& entry : threads) entry.second->cancleThread();
  }
}

std::shared_ptr<ExThread> VZThreadManager::getThread(int kind) {
  const char* name = GetKindName(kind);
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::shared_ptr<ExThread>& slot = m_pThreads[name];
  if (!slot) {
    slot = std::make_shared<ExThread>();
    slot->createThreadAlive(name);
  }
  return slot->getThread() ? slot : nullptr;
}

void VZThreadManager::cancelThread(int kind) {
  const char* name = GetKindName(kind);
  if (!name) return;
  std::shared_ptr<ExThread> thread;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pThreads.find(name);
    if (it == m_pThreads.end()) return;
    thread = std::move(it->second);
    m_pThreads.erase(it);
  }
  // Outside the lock: the worker's current item may use the manager while we wait for it.
  thread->cancleThread();
}

int VZThreadManager::isThreadAlive(int kind) {
  const char* name = GetKindName(kind);
  if (!name) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_pThreads.find(name);
  return it != m_pThreads.end() && it->second->getThread() ? 1 : 0;
}
