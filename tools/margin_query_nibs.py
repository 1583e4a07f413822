#!/usr/bin/env python3
"""Writes the margin date-range query pages' nibs of bundle/files: the margin grid first (it listens before
the query component's appearing query), then the query component with its date picker panel and, where
the member reads it, the hidden request-id label.

usage: tools/margin_query_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from margin_nibs import GROUND, margin_grid  # noqa: E402
from nib_writer import date_query, output_folder, page_nib, write_nib  # noqa: E402

# nib name, page id, title, member class, grid request id, request-id label or None
QUERY_PAGES = [
    ("MarginHistoryTradesPage", 2682, "历史成交", "HisTrade", 2014, None),
    ("MarginHistoryOrdersPage", 2683, "历史委托", "HisTrust", 2015, None),
    ("MarginFinancingDebtsPage", 2657, "融资负债", "FinanceDebt", 1975, None),
    ("MarginLendingDebtsPage", 2688, "融券负债", "MarginDebt", 1978, None),
    ("MarginFinancingRepaidPage", 2690, "已还融资负债", "RZFZAmourtized", 1975, None),
    ("MarginLendingRepaidPage", 2691, "已还融券负债", "RQFZAmourtized", 1978, None),
    ("MarginCashFlowPage", 2681, "资金流水", "FinanceFlow", 20114, "20114"),
    ("MarginFundDetailPage", 2696, "资金明细", "FinanceDetail", 20113, None),
    ("MarginDeliveryNotePage", 2692, "交割单", "RZRQJGD", 20115, "20115"),
]

# The members with the open/closed choice under the dates are taller.
CHOICE_MEMBERS = {"FinanceDebt", "MarginDebt"}

def query_page(page, title, member, request_id, label):
    top = 155 if member in CHOICE_MEMBERS else 105
    body = margin_grid(top, request_id, 40) + date_query(member, top, label)
    comment = (f"Page {page}, {title}: the date-range query {member} over the margin grid (request id "
               f"{request_id}, 20 rows a page), the arrows and the date picker panel.")
    return page_nib(__file__, comment, page, title, body, GROUND)


def main():
    out = output_folder(sys.argv, __file__)
    for nib, page, title, member, request_id, label in QUERY_PAGES:
        write_nib(out, nib, query_page(page, title, member, request_id, label))


if __name__ == "__main__":
    main()
