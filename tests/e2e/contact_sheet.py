"""Contact sheets of the runner's frames, kept beside a test's measurements as evidence."""
import sys

try:
    from PIL import Image
except ImportError:
    # A Python of its own (pyenv, a virtualenv) does not see the distribution's python3-pil.
    sys.path.append('/usr/lib/python3/dist-packages')
    from PIL import Image


def in_rows(pictures, columns):
    """Splits pictures into rows of at most `columns`, in order."""
    pictures = list(pictures)
    return [pictures[i:i + columns] for i in range(0, len(pictures), columns)]


def save_sheet(rows, path, background=(32, 32, 32)):
    """Pastes rows of pictures left to right, the rows top to bottom, each row as tall as its
    tallest picture, and saves the sheet to path."""
    rows = [row for row in rows if row]
    if not rows:
        return
    width = max(sum(p.width for p in row) for row in rows)
    height = sum(max(p.height for p in row) for row in rows)
    sheet = Image.new('RGB', (width, height), background)
    y = 0
    for row in rows:
        x = 0
        for picture in row:
            sheet.paste(picture, (x, y))
            x += picture.width
        y += max(p.height for p in row)
    sheet.save(path)
