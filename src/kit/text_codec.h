// Real character-set conversion between the kit's UTF-16 strings and the 8-bit encodings that servers and
// files use (GB18030 server texts, GB2312/GBK XML, UTF-8), over iconv. Every function returns 1 on success
// and 0 on failure; on failure the output is emptied, so bad input never yields a half-converted text.
#pragma once

#include <string>

class CVZString16;

// Any iconv charset name ("GB18030", "GBK", "GB2312", "UTF-8" ...) to UTF-16 and back. Empty input
// succeeds with an empty output; a null pointer with a positive length, an unknown charset, an invalid or
// truncated sequence, or a unit the charset cannot encode fails.
int VZCharsetToString16(const char* charset, const char* data, int len, CVZString16& out);
int VZString16ToCharset(const char* charset, const unsigned short* units, int n, std::string& out);

// GB18030 (a superset of GBK and GB2312, so it also reads texts declared as either).
int VZGB18030ToString16(const char* data, int len, CVZString16& out);
int VZString16ToGB18030(const unsigned short* units, int n, std::string& out);
int VZString16ToGB18030(const CVZString16& in, std::string& out);

// UTF-8. Lone surrogates in the UTF-16 side and overlong or surrogate forms in the UTF-8 side fail.
int VZUTF8ToString16(const char* data, int len, CVZString16& out);
int VZString16ToUTF8(const unsigned short* units, int n, std::string& out);
int VZString16ToUTF8(const CVZString16& in, std::string& out);
