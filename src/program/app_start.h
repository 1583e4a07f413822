// The app's start, which the program's main and the page tool's call: reads the program options, makes the
// application with the app's faces, the entry object and the pages' classes, runs the application loop
// with the application delegate and ends it. A program built on the app brings options of its own and its
// part of the run through an add-on; the app's own program gives none.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

struct VZAppStartAddOn {
  // The program's name in its usage.
  const char* program = "vztolva";
  // The add-on's lines of the usage: its options in brief, one a line, and then their descriptions.
  const char* synopsis = "";
  const char* usage = "";
  // Reads the option at argv[i] (moving i on to its last value) when it is one of the add-on's; false when
  // it is not, or its value is bad.
  std::function<bool(int argc, char** argv, int& i)> option;
  // Once every option is read: whether the add-on's options go together.
  std::function<bool()> optionsFit;
  // Before the application is made: false ends the start with exit code 1 (the add-on said why).
  std::function<bool()> prepare;
  // Once the app's pages can be made, before the delegate launches the app: the add-on's part of the run,
  // kept until the delegate is gone.
  std::function<std::unique_ptr<QObject>()> start;
  // Each line the program says.
  std::function<void(const QString& line)> said;
  // Ends the run after --quit-after's seconds in place of the plain quit at their end.
  std::function<void(QTimer& timer, int seconds)> quitAfter;
};

// Runs the app to its end; the process's exit code.
int VZRunApp(int argc, char** argv, const VZAppStartAddOn& addOn = {});

// Says a line on stderr, in the program's own words.
void VZAppSay(const QString& text);
