// CVZReceiveDataProcess: the communication manager's answer processor. It takes the data part of one
// received packet, undoes its cipher (3DES with the session key, or inversion), and dispatches it by data
// kind: to the answer resolver, the trading-login and session replies, the update module or the services
// that read XML answers of their own.
#pragma once

#include <QString>

#include "comm/packet_head.h"

class CVZAppFrame;
class CVZCommunicationManager;

// The upload interval an answer of type kAnswerTypeUploadInterval carries in its page-id field.
constexpr uint32_t kUploadIntervalOff = 0xFFFFFFFFu;
constexpr uint32_t kUploadIntervalMaxSeconds = 60;

// Copies the segment into a buffer the resolver may keep working in, and resolves it.
void VZResolveSegmentCopy(const char* data, int length, VZMini_DataHead& head);

// Posted when an XML answer names the user's mobile number or e-mail name.
constexpr const char* kNoticeUserNameUpdated = "UpdateUsernNameSuccess";

class CVZReceiveDataProcess {
 public:
  // Both borrowed: the manager owns this processor. The manager is registered as the resolver's.
  CVZReceiveDataProcess(CVZAppFrame* frame, CVZCommunicationManager* manager);
  virtual ~CVZReceiveDataProcess();
  CVZReceiveDataProcess(const CVZReceiveDataProcess&) = delete;
  CVZReceiveDataProcess& operator=(const CVZReceiveDataProcess&) = delete;

  // The data part of one packet; its cipher is undone in place (the offline store keeps the plain packet).
  void ProcessDataSegment(char* data, int length, VZMini_DataHead head, int link, int isOffline);

  void DoFileDataType(char* data, int length, VZMini_DataHead head, int isOffline);
  void DoTextDataType(char* data, int length, VZMini_DataHead head);
  void DoMenuDataType(char* data, int length, VZMini_DataHead head);
  void DoCtrlDataType(char* data, int length, VZMini_DataHead head);
  void DoResDataType(char* data, int length, VZMini_DataHead head);
  void DoXmlDataType(char* data, int length, VZMini_DataHead head);
  void DoJsonDataType(char* data, int length, VZMini_DataHead head);
  // The trading-login reply, already decrypted.
  void DoDesDataType(char* data, int length, VZMini_DataHead head);

  // Decrypts (0) or encrypts in place with the manager's session key; logged and nothing without one.
  void Packet3Des(char* data, unsigned int length, int encrypt);

  CVZAppFrame* GetAppFrame() const { return m_pAppFrame; }
  CVZCommunicationManager* GetManager() const { return m_pManager; }

 private:
  [[maybe_unused]] int m_nReserved = 0;
  CVZAppFrame* m_pAppFrame = nullptr;
  CVZCommunicationManager* m_pManager = nullptr;
};

// The mobile number of an XML answer (the text after ckmobile=" up to the next quote), or the name part
// of its e-mail address (after ckemail=" up to the "@"); a null QString when there is none.
QString getMobile(const char* data, int length);
QString getEmail(const char* data, int length);
