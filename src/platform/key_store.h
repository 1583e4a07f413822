// The credential store that stands where the phone's keychain stood: the key of the at-rest encryption and
// a few named secrets, kept in a file only its owner may read, outside the document folder. Nothing read or
// written here is ever logged.
#pragma once

#include <mutex>
#include <string>

// Bytes of the at-rest key (AES-256).
constexpr int kVZAtRestKeySize = 32;

class IVZKeyStore {
 public:
  virtual ~IVZKeyStore() = default;
  // The at-rest key: kVZAtRestKeySize bytes, made from the strong random source and stored on first use.
  // 1, or 0 (key emptied) when it can neither be read nor created.
  virtual int GetAtRestKey(std::string& key) = 0;
  // A named secret (names of letters, digits, '.', '_' and '-', at most 64). 0 when absent or unreadable.
  virtual int ReadSecret(const std::string& name, std::string& value) = 0;
  // Stores or replaces a named secret; an empty value removes it. 1 when it is on disk.
  virtual int WriteSecret(const std::string& name, const std::string& value) = 0;
};

// The store as one file "keystore" in a folder of its own: the folder is created with mode 0700, the file
// is only ever created with mode 0600 and replaced atomically.
class CVZFileKeyStore final : public IVZKeyStore {
 public:
  explicit CVZFileKeyStore(std::string folder);

  int GetAtRestKey(std::string& key) override;
  int ReadSecret(const std::string& name, std::string& value) override;
  int WriteSecret(const std::string& name, const std::string& value) override;

  const std::string& GetFolder() const { return m_strFolder; }
  std::string GetFilePath() const;

  // $XDG_CONFIG_HOME/vzclient, else ~/.config/vzclient; empty when neither can be found.
  static std::string DefaultFolder();

 private:
  std::mutex m_mutex;
  std::string m_strFolder;
  std::string m_strCachedKey;
};

// The process-wide store: the one installed, else a CVZFileKeyStore at DefaultFolder(). Never null.
IVZKeyStore* VZGetKeyStore();
// Installs a store the caller keeps alive (tests use a temporary folder); null returns to the default.
// Returns the store installed before (null when that was the default).
IVZKeyStore* VZSetKeyStore(IVZKeyStore* store);
