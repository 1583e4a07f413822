// vz_nib_form_compiler OUT-FOLDER NIB.ui...: writes each nib's compiled form to OUT-FOLDER/<name>.ui.form,
// the form a start reads instead of the nib's XML (nib_form.h). Fails, naming the nib, on one it cannot read.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

#include "platform/ui/nib_form.h"
#include "platform/ui/nib_label_looks.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: vz_nib_form_compiler OUT-FOLDER NIB.ui...\n");
    return 2;
  }
  const QDir out(args[1]);
  if (!out.mkpath(".")) return 1;
  for (qsizetype i = 2; i < args.size(); ++i) {
    QFile nib(args[i]);
    if (!nib.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "vz_nib_form_compiler: %s: %s\n", qPrintable(args[i]),
                   qPrintable(nib.errorString()));
      return 1;
    }
    const QByteArray source = nib.readAll();
    QString error;
    const std::shared_ptr<const VZNibForm> form = VZNibForm::Parse(VZNibWithLabelLooks(source), error);
    if (!form) {
      std::fprintf(stderr, "vz_nib_form_compiler: %s: %s\n", qPrintable(args[i]), qPrintable(error));
      return 1;
    }
    QSaveFile target(out.filePath(QFileInfo(args[i]).fileName() + kVZNibFormSuffix));
    if (!target.open(QIODevice::WriteOnly) || target.write(form->Compiled(source)) < 0 || !target.commit()) {
      std::fprintf(stderr, "vz_nib_form_compiler: %s: %s\n", qPrintable(target.fileName()),
                   qPrintable(target.errorString()));
      return 1;
    }
  }
  return 0;
}
