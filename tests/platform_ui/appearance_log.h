// A controller of any kind that writes its appearance calls into a log, as "<name> will-appear" etc.
#pragma once

#include <string>
#include <utility>
#include <vector>

using Log = std::vector<std::string>;

template <class Base>
class Recording : public Base {
 public:
  Recording(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}
  void viewWillAppear(bool) override { m_log->push_back(m_name + " will-appear"); }
  void viewDidAppear(bool) override { m_log->push_back(m_name + " did-appear"); }
  void viewWillDisappear(bool) override { m_log->push_back(m_name + " will-disappear"); }
  void viewDidDisappear(bool) override { m_log->push_back(m_name + " did-disappear"); }

 private:
  std::string m_name;
  Log* m_log;
};
