#!/usr/bin/env python3
"""Writes the seed corpora of the outside-input fuzz targets, one folder each: TCP streams and HTTP
answers, XML answers and files, property lists, push payloads, gzip, the cloud-parameter JSON, offline
cache files and self-stock files. Each seed is small and shows one main branch of its format.
Run: python3 fuzz/corpus/outside_input.py"""
import gzip as _gzip
import json
import os
import struct


class gzip:
    """Members without a time stamp, so the seeds come out the same on every run."""

    @staticmethod
    def compress(data):
        return _gzip.compress(data, mtime=0)


HERE = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


# ---- tcp_session: first byte picks the reception sizes; then the stream.
def frame(packet):
    return b"\xfd" * 4 + b"%08x" % len(packet) + b"\0" + packet


write("tcp_session", "one_frame", b"\x03" + frame(b"packet-one"))
write("tcp_session", "two_frames", b"\x55" + frame(b"first") + frame(b"second packet"))
write("tcp_session", "garbage_before", b"\x11" + b"noise\xfd\xfd" + frame(b"after garbage"))
write("tcp_session", "empty_packet", b"\x07" + frame(b"") + frame(b"x"))
write("tcp_session", "bad_length", b"\x20" + frame(b"ok") + b"\xfd" * 4 + b"0000zz10\0" + frame(b"lost"))
write("tcp_session", "oversized", b"\x01" + b"\xfd" * 4 + b"7fffffff\0" + b"abc")
write("tcp_session", "incomplete", b"\x09" + frame(b"whole")[:-2])
write("tcp_session", "http_answers", b"\x00" + b"\x81\x02\x03\x04first\n\n\x81\x02\x03\x04second\n\n\x00\x00\x00\x00none")

# ---- http_answer: first byte picks the prefixes; then the answer.
def answer(body, status="200 OK", extra=""):
    return ("HTTP/1.1 %s\r\nContent-Type: application/octet-stream\r\n%sContent-Length: %d\r\n\r\n"
            % (status, extra, len(body))).encode() + body


write("http_answer", "ok", b"\x05" + answer(b"\x81\x00\x00\x01body"))
write("http_answer", "lone_lf", b"\x17" + b"HTTP/1.0 200 OK\nContent-Length: 3\n\nabc")
write("http_answer", "no_length", b"\x02" + b"HTTP/1.1 204 OK\r\nServer: gw\r\n\r\n")
write("http_answer", "refused_status", b"\x33" + answer(b"x", "404 Not Found"))
write("http_answer", "negative_length", b"\x41" + b"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc")
write("http_answer", "huge_length", b"\x09" + b"HTTP/1.1 200 OK\r\ncontent-length: 99999999999\r\n\r\n")
write("http_answer", "trailing", b"\x10" + answer(b"12345678", extra="X-Online-Host: a:b:80\r\n") + b"HTTP/1.1")

# ---- gzip
write("gzip", "text", gzip.compress(b"600000,SH,PFYH\n000001,SZ,PAYH\n" * 4))
write("gzip", "empty_member", gzip.compress(b""))
write("gzip", "truncated", gzip.compress(b"truncated stream " * 20)[:-6])
write("gzip", "two_members", gzip.compress(b"one ") + gzip.compress(b"two"))
write("gzip", "plain", b"not compressed at all")
write("gzip", "bad_crc", gzip.compress(b"checked")[:-8] + b"\0\0\0\0\x07\0\0\0")

# ---- kline_cloud: first byte 0 the file as downloaded, 1 JSON to encipher, 2 to encipher and gzip.
cloud = {
    "KeyOfStockCode": "600000",
    "macd": {"DIF_S": 10, "DIF_L": 24, "M": 7, "items": [{"type": 16, "date": "20250103"},
                                                          {"type": 32, "date": "20250110"},
                                                          {"type": 8, "date": "20250111"}]},
    "kdj": {"DIF_S": 8, "DIF_L": 3, "M": -1, "items": []},
    "rsi": {"DIF_S": 5, "DIF_L": 11, "M": 20},
    "wr": {"DIF_S": 13, "DIF_L": 99, "M": 98, "items": [{"type": 32, "date": "20250105"}]},
}
write("kline_cloud", "json", b"\x01" + json.dumps(cloud).encode())
write("kline_cloud", "json_gzip", b"\x02" + json.dumps({"macd": cloud["macd"]}).encode())
write("kline_cloud", "json_array", b"\x01[1,2,3]")
write("kline_cloud", "raw_base64", b"\x00" + b"bm90IGEgY2lwaGVydGV4dA==")
write("kline_cloud", "raw_gzip", b"\x00" + gzip.compress(b"QUJDREVGR0g="))

# ---- config_xml: UTF-8 text (starting with '<') or the file's UTF-16LE units.
commu = ('<?xml version="1.0"?>\r\n<config>\r\n'
         '  <class name="server" id="1" servername="quote one" type="0" addr="127.0.0.1" tcpport="18001"/>\r\n'
         '  <group>\r\n    <class name="server" id="2" type="0" addr="127.0.0.2">\r\n'
         '      <property name="tcpport" value="18002"/>\r\n    </class>\r\n  </group>\r\n'
         '  <class name="sp" id="1" spname="carrier" type="0" order="2,1">\r\n'
         '    <class name="server" id="5" type="0" addr="127.0.0.5"/>\r\n  </class>\r\n'
         '  <class name="net" id="3" netname="direct" type="1"/>\r\n'
         '  <class name="font" size="12"/>\r\n</config>\r\n')
write("config_xml", "commu.xml", commu)
write("config_xml", "filelist.xml", '<files><class name="fm" fname="a.dat" version="1"/><class name="fm" '
      'fname="b.dat"/><class name="fm" fname="c.dat" data="x"/></files>')
write("config_xml", "text_and_cdata.xml", '<c><class name="b">first<x/> last &amp; more <![CDATA[<raw>]]>'
      '</class></c>')
write("config_xml", "fonts_utf16", "\ufeff<fonts><class name=\"font\" size=\"14\"/><class name=\"style\"/></fonts>"
      .encode("utf-16-le"))
write("config_xml", "deep.xml", "<a>" * 300 + "</a>" * 300)
write("config_xml", "cut_short.xml", '<config><class name="server" id="1"')

# ---- plist
def plist(body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n%s\n</plist>\n' % body)


write("plist", "info.plist", plist('<dict><key>CFBundleIdentifier</key><string>com.example.vz</string>'
                                   '<key>CFBundleVersion</key><string>3.0.1</string></dict>'))
write("plist", "push_state.plist", plist('<dict><key>deviceToken</key><string>abc</string><key>flag</key>'
                                         '<true/><key>count</key><integer>-7</integer></dict>'))
write("plist", "broker_list.plist", plist('<dict><key>list</key><array><dict><key>wtid</key><string>w1'
                                          '</string></dict></array><key>selected</key><string>0</string></dict>'))
write("plist", "scalars.plist", plist('<array><real>1.5</real><false/><date>2024-01-02T03:04:05Z</date>'
                                      '<data>AAEC/w==</data><string>&lt;&amp;</string></array>'))
write("plist", "damaged.plist", plist('<dict><key>a</key></dict>'))

# ---- services_xml: every input goes to the update, broker, indicator-settings and lastip readers.
settings = json.dumps({"SHOW": {"MACD": "1", "KDJ": "2"}, "HIDE": {"RSI": "0"}, "ORDER": {"MACD": "1"},
                       "MACD": [12, 26, 9]}).replace('"', "&quot;")
write("services_xml", "update.xml", '<?xml version="1.0" encoding="UTF-8"?>\n<update>\n'
      '  <appletversion>301</appletversion>\n  <url>http://example.invalid/app</url>\n  <msg>new</msg>\n'
      '  <tip><![CDATA[Get it]]></tip>\n  <updateid>31</updateid>\n  <purpose>1</purpose>\n'
      '  <logoupdate><version>2</version><filename>a.png</filename><startDate>20240101</startDate>'
      '<endDate>20240201</endDate><url>http://example.invalid/a.png</url></logoupdate>\n</update>\n')
write("services_xml", "udata_query.xml", '<?xml version="1.0" encoding="utf-8"?><cc_query_zxgth><ret code="0"/>'
      '<item version="1.4" max_version="0"><![CDATA[w1,q1,7,acc1##w2,q2,1,acc2||1]]></item></cc_query_zxgth>')
write("services_xml", "udata_save.xml", '<cc_save_zxgth><ret code="0"/><item version="2.5"/></cc_save_zxgth>')
write("services_xml", "branch_list.xml", '<wlh_query_yyb><item qsid="q1" wtid="w1" yybname="b" qsname="q" '
      'zztype="7"/><item qsid="q2" wtid="w2"/></wlh_query_yyb>')
write("services_xml", "kline_settings.xml", '<cc_query_zxgth><ret code="0"/><item version="1.4" max_version="0">'
      '<![CDATA[' + settings + ']]></item></cc_query_zxgth>')
write("services_xml", "lastip.plist", plist('<dict><key>ip</key><string>10.1.2.3</string></dict>'))
write("services_xml", "lastip_bad.plist", plist('<dict><key>ip</key><string>10.1.2.300</string></dict>'))

# ---- news_feed
write("news_feed", "page.xml", '<?xml version="1.0" encoding="utf-8"?><list><stock>600000</stock>'
      '<item><seq>1</seq><title><![CDATA[title one]]></title><source>src</source><ctime>2024-01-02</ctime>'
      '<url>http://example.invalid/1</url></item><item><seq>2</seq><url>javascript:x</url></item></list>')
write("news_feed", "other_code.xml", '<list><item><seq>3</seq></item><stock>000001</stock>'
      '<item><seq>4</seq></item></list>')
write("news_feed", "page.gz", gzip.compress(b'<list><stock>600000</stock><item><seq>9</seq>'
                                            b'<url>https://example.invalid/9</url></item></list>'))
write("news_feed", "entity.xml", '<!DOCTYPE l [<!ENTITY x "xx">]><list><stock>600000</stock><item>'
      '<title>&x;</title></item></list>')

# ---- login_later: GB18030 answers of the account service.
decl = '<?xml version="1.0" encoding="GBK"?>'
write("login_later", "query.xml", (decl + '<query_account><item ckmobile="138" ckemail="a@b"/>'
                                   '<ret code="5" msg="账号异常"/></query_account>').encode("gb18030"))
write("login_later", "bound.xml", (decl + '<pa_modify_active_info><ret code="0" msg="绑定成功"/>'
                                   '</pa_modify_active_info>').encode("gb18030"))
write("login_later", "confirm.xml", (decl + '<pa_modify_active_info><ret code="3" msg="确认?"/>'
                                     '</pa_modify_active_info>').encode("gb18030"))
write("login_later", "broken.xml", (decl + '<query_account><item ckmobile="1"/><ret code="5"').encode("gb18030"))

# ---- push: JSON payloads, also read as the manager's state file.
write("push", "alert_text.json", json.dumps({"aps": {"alert": "news", "sound": "ding.caf"}, "id": 12,
                                              "stockcode": "600000"}))
write("push", "alert_body.json", json.dumps({"aps": {"alert": {"body": "hello"}}, "seq": "778",
                                              "isAppStartFromPush": 1}))
write("push", "bad_sound.json", json.dumps({"aps": {"alert": "x", "sound": "../../etc/passwd"}, "id": "7"}))
write("push", "array.json", "[1, 2]")
write("push", "state.plist", plist('<dict><key>deviceToken</key><string>t0k</string>'
                                   '<key>pushEnvironment</key><string>production=1</string></dict>'))

# ---- offline_cache: first byte also splits description and packet for the save path.
def package(description, data):
    return b"OfflinePackageInfo" + struct.pack("<II", len(description), len(data)) + description + data


write("offline_cache", "package", package(b"\x02desc", b"\x10" * 40))
# Answers as reception takes them, from the reception target's seeds.
for seed in ("text", "table_file", "ctrl"):
    with open(os.path.join(HERE, "answer_reception", seed), "rb") as f:
        write("offline_cache", "package_" + seed, package(b"\x09" + seed.encode(), f.read()))
write("offline_cache", "empty_parts", package(b"", b""))
write("offline_cache", "lengths_wrap", b"OfflinePackageInfo" + struct.pack("<II", 0xFFFFFFF0, 0x20) + b"x" * 16)
write("offline_cache", "short_head", b"OfflinePackageInfo\x01\x00")
write("offline_cache", "no_marker", b"\x05plain answer bytes")

# ---- self_stocks: the file's codes joined by "][".
write("self_stocks", "codes", "600000][000001][300750")
write("self_stocks", "empty_pieces", "][600000][][000001][")
write("self_stocks", "brackets", "a]][[b][c]")
write("self_stocks", "high_bytes", b"600000][\xd6\xd0\xb9\xfa][\xff")
write("self_stocks", "duplicates", "600000][600000][000001")
