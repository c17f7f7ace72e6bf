"""Icons of the menus, loaded by path. Placeholder list; filled in below."""


def sprites():
    return []
