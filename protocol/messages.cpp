#include "protocol/messages.h"

namespace kv {

void DecodeMessage(Kivo&, const std::string&, int) {}
void StoreIncomingMessage(Kivo&, const std::string&) {}
void SendMsgs(Kivo&, const std::string&) {}
void EraseOwnMessages(Kivo&) {}
void KillOldMessages(Kivo&) {}
void ShowStationMessages(Kivo&) {}
void EnterMessage(Kivo&) {}
void ShowTrafficPage(Kivo&) {}
void BulletinPage(Kivo&) {}
void EraseBulletins(Kivo&) {}
void BulletinNotice(Kivo&) {}

}  // namespace kv
