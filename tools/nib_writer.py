"""The pieces the nib writers of tools/ share: the property texts, a widget as a list of lines (each level
two spaces in) or as flat text, the file's head and tail, the page's PageView with its navigation item,
the hidden setting labels, a page-filling component, a holder, the list tables, the arrows under a grid,
the code search list, the confirmation panel, the date query with its picker panel, and where a nib goes.

A writer imports it from its own folder: `sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))`.
The writers lay their nibs out with different indents; `render` gives a widget's lines the indent and
the step per level a nib uses, so every nib keeps its bytes.
"""
import os

WHITE = (255, 255, 255)
# The page's frame on the short screen under the navigation bar.
PAGE = (0, 0, 320, 367)
FALSE = "<bool>false</bool>"


def rect(x, y, w, h):
    return "<rect><x>%d</x><y>%d</y><width>%d</width><height>%d</height></rect>" % (x, y, w, h)


def prop(name, value):
    return '<property name="%s">%s</property>' % (name, value)


def string(text):
    return "<string>%s</string>" % text.replace("&", "&amp;").replace("<", "&lt;")


def colour(r, g, b):
    return "<color><red>%d</red><green>%d</green><blue>%d</blue></color>" % (r, g, b)


def number(value):
    return "<number>%d</number>" % value


def flat_widget(cls, name, geometry, *children, props=()):
    """A widget as one text, its lines not indented: its geometry, props, then its children's texts."""
    out = ['<widget class="%s" name="%s">' % (cls, name), prop("geometry", rect(*geometry))]
    out += [prop(k, v) for k, v in props]
    out += list(children)
    out.append("</widget>")
    return "\n".join(out)


def widget(cls, name, geometry, *children, props=()):
    """A widget's lines: its geometry, then props (name, value) in order, then its children's lines."""
    out = ['<widget class="%s" name="%s">' % (cls, name), "  " + prop("geometry", rect(*geometry))]
    out += ["  " + prop(k, v) for k, v in props]
    for child in children:
        out += ["  " + line for line in child]
    out.append("</widget>")
    return out


def render(lines, indent, step=2):
    """The text of lines built two spaces a level, indent spaces in and step spaces a level."""
    out = []
    for line in lines:
        text = line.lstrip(" ")
        out.append(" " * (indent + (len(line) - len(text)) // 2 * step) + text + "\n")
    return "".join(out)


def label(name, geometry, text="", style="font-size: 12px; color: #333a44;", hidden=False, align=None):
    props = [("text", string(text)), ("styleSheet", string(style))]
    if align:
        props.append(("alignment", "<set>%s</set>" % align))
    if hidden:
        props.append(("visible", FALSE))
    return widget("QLabel", name, geometry, props=props)


def hidden(name, text):
    """A hidden label whose text a component reads, with the label's default style."""
    return label(name, (0, 0, 1, 1), text, hidden=True)


def setting(name, text, geometry=(0, 0, 1, 1)):
    """A setting label: a component reads its text; it never shows."""
    return widget("QLabel", name, geometry, props=[("text", string(text)), ("visible", FALSE)])


def hidden_label(name, text, indent, geometry=(0, 0, 1, 1)):
    return render(setting(name, text, geometry), indent, 1)


def hidden_labels(pairs, indent=4):
    return "".join(hidden_label(name, text, indent) for name, text in pairs)


def box(cls, name, geometry, body="", props=(), indent=3):
    """A widget as text at indent, a space a level, round body (text one space further in)."""
    lines = widget(cls, name, geometry, props=props)
    return render(lines[:-1], indent, 1) + body + render(lines[-1:], indent, 1)


def filling(cls, name, body="", indent=2):
    """A component over the whole page, its margins fixed, round body."""
    return box(cls, name, PAGE, body, props=[("autoresizingMask", number(18))], indent=indent)


def holder(cls, name=None, indent=3):
    """A component beside the page's views, a point in size; its name is the class's, lower first."""
    return box(cls, name or cls[0].lower() + cls[1:], (0, 0, 1, 1), indent=indent)


def list_table(cls, name, kind, y=0, height=367, indent=3):
    """A list table component over the page's width: its hidden type label kind (name, text), the row
    count label and its table."""
    table = widget("VZTableView", "_tableView", (0, 0, 320, height), props=[
        ("autoresizingMask", number(18)), ("rowHeight", "<double>42</double>"), ("backgroundColor", colour(*WHITE))])
    return render(widget(cls, name, (0, y, 320, height), setting(*kind), setting("labelRowNumber", "0"), table,
                         props=[("autoresizingMask", number(18))]), indent, 1)


def field(name, geometry, placeholder, keyboard):
    return widget("VZTextField", name, geometry, props=[
        ("placeholder", string(placeholder)), ("keyboardType", number(keyboard)),
        ("styleSheet", string("background: white; border: 1px solid #c8ccd2; border-radius: 3px; color: black;"))])


def button(name, geometry, title="", tag=None, style="font-size: 12px;", background=None):
    props = [("title", string(title))]
    if background:
        props.append(("backgroundColor", colour(*background)))
    if tag is not None:
        props.append(("tag", number(tag)))
    props.append(("styleSheet", string(style)))
    return widget("VZButton", name, geometry, props=props)


def arrow_buttons():
    """The arrows under a grid that show whether more columns lie left or right."""
    return [widget("VZButton", "_btnLeftArrow", (20, 346, 8, 11), props=[
                ("autoresizingMask", number(8)), ("image", string("wt_arrow_left.png"))]),
            widget("VZButton", "_btnRightArrow", (292, 346, 8, 11), props=[
                ("autoresizingMask", number(9)), ("image", string("wt_arrow_right.png"))])]


def arrows(indent=3):
    return "".join(render(lines, indent, 1) for lines in arrow_buttons())


def search_list(cls, geometry):
    """A code search list, hidden until the code field is typed in; its ground shows as a one-point frame
    round the table."""
    x, y, w, h = geometry
    rows = widget("VZTableView", "_tableView", (1, 1, w - 2, h - 2),
                  props=[("rowHeight", "<double>39</double>"), ("backgroundColor", colour(*WHITE))])
    return widget(cls, "_searchPage", geometry, rows,
                  props=[("visible", FALSE), ("backgroundColor", colour(235, 237, 240))])


def confirm_panel(cls, name, title, kind=None):
    """An order's confirmation panel, shown as a pop-up over the page; kind is its hidden (name, text)."""
    info = widget("QLabel", "m_pLabelTradeInfo", (16, 40, 248, 124), props=[
        ("text", string("")), ("wordWrap", "<bool>true</bool>"),
        ("alignment", "<set>Qt::AlignLeft|Qt::AlignTop</set>"),
        ("styleSheet", string("font-size: 14px; color: #333a44;"))])
    heading = label("confirmTitle", (0, 8, 280, 24), title, "font-size: 16px; color: black;",
                    align="Qt::AlignHCenter|Qt::AlignVCenter")
    children = [hidden(*kind)] if kind else []
    children += [heading, info,
                 button("_okBtn", (20, 172, 110, 36), "确定", style="font-size: 15px;"),
                 button("_cancelBtn", (150, 172, 110, 36), "取消", style="font-size: 15px;")]
    return widget(cls, name, (20, 60, 280, 220), *children,
                  props=[("visible", FALSE), ("backgroundColor", colour(*WHITE))])


def picker_panel(indent):
    """The date picker panel: the page lays it over its lower part when a date row is tapped."""
    panel = widget("VZView", "pickerView", (0, 107, 320, 260),
                   widget("VZDatePicker", "picker", (0, 44, 320, 216),
                          props=[("backgroundColor", colour(*WHITE))]),
                   widget("VZButton", "cancelBtn", (10, 6, 90, 32)),
                   widget("VZButton", "submitBtn", (220, 6, 90, 32)),
                   props=[("backgroundColor", colour(60, 66, 78))])
    return render(panel, indent, 1)


def date_query(member, height, request_id=None):
    """A date-range query component over a grid, with its date picker panel and, where the member reads
    it, the hidden request-id label; it comes after the grid, which listens before the member posts."""
    label = hidden_label("propertyProtocalId", request_id, 4) if request_id else ""
    return box(member, "query", (0, 0, 320, height), label + picker_panel(4), props=[("autoresizingMask", number(2))])


def title_item(title):
    return ['<widget class="VZNavigationItem" name="_titleItem">', "  " + prop("title", string(title)), "</widget>"]


def nib_file(cls, comment, body, tool, objects=True, connections=()):
    """A whole nib: its head naming the writer, the class, body (text) among the nib's objects, and the
    connections: (sender, receiver, slot) for a clicked() signal or (sender, signal, receiver, slot)."""
    signed = "Written by tools/%s." % os.path.basename(tool)
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            "<!-- %s -->\n" % (comment + " " + signed if comment else signed)
            + '<ui version="4.0">\n <class>%s</class>\n' % cls)
    if objects:
        text += ' <widget class="VZNibObjects" name="objects">\n' + body + " </widget>\n"
    else:
        text += body
    if connections:
        text += " <connections>\n"
        for c in connections:
            sender, signal, receiver, slot = c if len(c) == 4 else (c[0], "clicked()", c[1], c[2] + "()")
            text += ("  <connection><sender>%s</sender><signal>%s</signal><receiver>%s</receiver>"
                     "<slot>%s</slot></connection>\n" % (sender, signal, receiver, slot))
        text += " </connections>\n"
    return text + "</ui>\n"


def page_nib(tool, comment, page_id, title, body, ground=WHITE, indent=2, step=1, tag=True, connections=()):
    """A page's nib: the PageView (page id as its tag, filling the page) at indent round body (text), then
    its navigation item with the title."""
    props = [("tag", number(page_id))] if tag else []
    props += [("autoresizingMask", number(18)), ("backgroundColor", colour(*ground))]
    view = widget("PageView", "page", PAGE, props=props)
    text = (render(view[:-1], indent, step) + body + render(view[-1:], indent, step)
            + render(title_item(title), indent, step))
    return nib_file("page%d" % page_id, comment, text, tool, connections=connections)


def page_of(tool, comment, page_id, title, children, ground=WHITE, connections=()):
    """A page's nib from its children's lines, laid out two spaces a level under the objects."""
    body = render([line for child in children for line in child], 3)
    return page_nib(tool, comment, page_id, title, body, ground, indent=1, step=2, connections=connections)


def output_folder(argv, tool):
    """The folder named on the command line, else bundle/files beside the writer's own folder."""
    return argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(tool)), "..", "bundle", "files")


def write_nib(folder, name, text):
    with open(os.path.join(folder, name + ".ui"), "w", encoding="utf-8") as f:
        f.write(text)
