// Fixtures of the home page tests: a real app frame (id convertor, setting variables, record store) with
// the pages the components open recorded, the user defaults in a fresh file, and the account set per test.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariantMap>

#include <vector>

#include "app/frame_test_support.h"
#include "app/public_proxy.h"
#include "config/config_manager.h"
#include "config/id_convertor.h"
#include "config/setting_vars_proxy.h"
#include "kit/bridges.h"
#include "kit/vz_string.h"
#include "services/ui_services.h"
#include "support/qt_gui_app.h"
#include "support/scoped_user_defaults.h"
#include "ui/frame_ui_services.h"
#include "ui/frame_work.h"

namespace hometest {

// The pages the components open, the login dialogs and the tab switches they ask for.
class RouteServices : public QXUIFrameServices {
 public:
  struct Route {
    int pageId;
    QVariantMap params;
  };
  std::vector<Route> routes;
  std::vector<int> tabs;
  int GoToPageWithId(int pageId, const QVariantMap& params) override {
    routes.push_back({pageId, params});
    return 1;
  }
  void GogoPageWithId(int pageId, const QString& code) override {
    routes.push_back({pageId, {{"code", code}}});
  }
  void GotoDefaultPageInTabBar(int tab) override { tabs.push_back(tab); }
  int lastPage() const { return routes.empty() ? 0 : routes.back().pageId; }
  // The login dialog opens the login page with {"Login": "YES"}.
  bool lastIsLogin() const { return lastPage() == 2001 && routes.back().params.value("Login") == "YES"; }
};

class HomeTest : public testing::Test {
 protected:
  void SetUp() override {
    m_oldServices = VZSetUiServices(&m_services);
    g_uiframeWork = &m_uiFrame;
  }
  void TearDown() override {
    g_uiframeWork = nullptr;
    VZSetUiServices(m_oldServices);
  }
  // The logged-in account and user id of the id convertor.
  void setAccount(const QString& account, const QString& userId = QStringLiteral("10001")) {
    CVZString16 a, u;
    CopyNSStringToVZString(account, a);
    CopyNSStringToVZString(userId, u);
    VZGetIDConvertor()->SetUserAccount(a);
    VZGetIDConvertor()->SetUserId(u);
  }
  static void setRecord(const QString& name, const QByteArray& value) {
    CVZString16 key;
    CopyNSStringToVZString(name, key);
    QByteArray bytes = value;
    QX_Middle_Public_Proxy::SetRecordset(key, bytes.data(), static_cast<int>(bytes.size()));
  }

  vztest::ScopedFrameEnvironment m_env;
  vztest::ScopedUserDefaults m_defaults;
  std::unique_ptr<CVZAppFrame> m_appFrame = vztest::MakeFrame(true);
  RouteServices m_services;
  IVZUiServices* m_oldServices = nullptr;
  QXUIFrameWork m_uiFrame;
};

}  // namespace hometest
