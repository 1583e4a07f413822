#!/usr/bin/env python3
"""Writes the nibs of the pages whose content only the broker's web server gives into bundle/files: each
holds ConfiguredWebPage over the whole page, which loads the address of its URL table key (the hidden
"urlKey=" label) under the page's own title.

usage: tools/server_web_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import filling, hidden_label, output_folder, page_nib, write_nib  # noqa: E402

# nib name, page id, title, URL table key
PAGES = [
    # The password help's rows (2059): recovery by SMS and by e-mail.
    ("SmsPasswordHelpPage", 2019, "短信找回密码", "SmsPasswordHelp"),
    ("EmailPasswordHelpPage", 2020, "邮件找回密码", "EmailPasswordHelp"),
    # The home buttons' warning service and fortune tips.
    ("WarningServicePage", 2746, "预警服务", "WarningService"),
    ("FortuneTipsPage", 2710, "财富提示", "FortuneTips"),
    # The share-transfer menu's 业务说明.
    ("XSBInfoPage", 2951, "股份转让说明", "XSBInfo"),
]


def page(page_id, title, key):
    body = filling("ConfiguredWebPage", "webPage", hidden_label("urlKey", "urlKey=" + key, 4), indent=3)
    comment = f"Page {page_id}, {title}: the web page of the URL table's key {key}."
    return page_nib(__file__, comment, page_id, title, body)


def main():
    out = output_folder(sys.argv, __file__)
    for nib, page_id, title, key in PAGES:
        write_nib(out, nib, page(page_id, title, key))


if __name__ == "__main__":
    main()
