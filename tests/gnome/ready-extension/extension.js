/* exported init */
// Owns a name on the session bus once the Shell has finished starting up: by then its D-Bus
// services answer and every extension enabled at login is enabled, so a test can wait on the
// name's NameOwnerChanged signal.
//
// It also lets the tests see and use the top bar as a user would: which rows the program's
// indicator shows, choosing one, a signal each time an indicator comes, goes, or is shown or
// hidden, and switching the keyboard layout.

const { Gio, GLib } = imports.gi;
const Keyboard = imports.ui.status.keyboard;
const Main = imports.ui.main;
const PopupMenu = imports.ui.popupMenu;

const READY_NAME = 'io.github.pendulumware.TestShellReady';
const OBJECT_PATH = '/io/github/pendulumware/TestShell';
const INTERFACE_NAME = 'io.github.pendulumware.TestShell';
const PROGRAM_INDICATOR_ROLE = 'pendulumware@pendulumware.github.io';

const INTERFACE_XML = `
<node>
  <interface name="${INTERFACE_NAME}">
    <method name="ProgramIndicator">
      <arg name="present" type="b" direction="out"/>
      <arg name="shown" type="b" direction="out"/>
      <arg name="rows" type="as" direction="out"/>
    </method>
    <method name="ChooseProgramIndicatorRow">
      <arg name="title" type="s" direction="in"/>
      <arg name="chosen" type="b" direction="out"/>
    </method>
    <method name="SwitchInputSource">
      <arg name="index" type="u" direction="in"/>
      <arg name="switched" type="b" direction="out"/>
    </method>
    <signal name="StatusAreaChanged"/>
  </interface>
</node>`;

class TestShell {
    constructor() {
        this._name = 0;
        this._startup = 0;
        this._impl = null;
        this._boxHandlers = [];
        // Status area child -> its notify::visible handler.
        this._watched = new Map();
    }

    enable() {
        this._impl = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._impl.export(Gio.DBus.session, OBJECT_PATH);
        this._watchStatusArea();
        if (!Main.layoutManager._startingUp) {
            this._own();
            return;
        }
        this._startup = Main.layoutManager.connect('startup-complete', () => this._own());
    }

    disable() {
        if (this._startup)
            Main.layoutManager.disconnect(this._startup);
        if (this._name)
            Gio.bus_unown_name(this._name);
        this._startup = 0;
        this._name = 0;
        for (const handler of this._boxHandlers)
            Main.panel._rightBox.disconnect(handler);
        this._boxHandlers = [];
        for (const [child, handler] of this._watched)
            child.disconnect(handler);
        this._watched.clear();
        this._impl.unexport();
        this._impl = null;
    }

    // Whether the program's indicator is in the top bar, whether it shows, and its menu's rows
    // top to bottom ('' for a separator).
    ProgramIndicator() {
        const indicator = Main.panel.statusArea[PROGRAM_INDICATOR_ROLE];
        if (!indicator)
            return new GLib.Variant('(bbas)', [false, false, []]);
        const rows = indicator.menu._getMenuItems().map(
            item => item instanceof PopupMenu.PopupMenuItem ? item.label.text : '');
        return new GLib.Variant('(bbas)', [true, indicator.container.visible, rows]);
    }

    // Opens the shown indicator's menu and chooses the row, as a click would.
    ChooseProgramIndicatorRow(title) {
        const indicator = Main.panel.statusArea[PROGRAM_INDICATOR_ROLE];
        if (!indicator || !indicator.container.visible)
            return false;
        const row = indicator.menu._getMenuItems().find(
            item => item instanceof PopupMenu.PopupMenuItem && item.label.text === title);
        if (!row)
            return false;
        indicator.menu.open(false);
        row.activate(null);
        return true;
    }

    // As the top bar's keyboard menu does; the Shell applies an xkb layout before it returns.
    SwitchInputSource(index) {
        const source = Keyboard.getInputSourceManager().inputSources[index];
        if (!source)
            return false;
        source.activate(false);
        return true;
    }

    _watchStatusArea() {
        const box = Main.panel._rightBox;
        for (const child of box.get_children())
            this._watchChild(child);
        this._boxHandlers = [
            box.connect('actor-added', (actor, child) => {
                this._watchChild(child);
                this._emitChanged();
            }),
            box.connect('actor-removed', (actor, child) => {
                const handler = this._watched.get(child);
                if (handler)
                    child.disconnect(handler);
                this._watched.delete(child);
                this._emitChanged();
            }),
        ];
    }

    _watchChild(child) {
        this._watched.set(child, child.connect('notify::visible', () => this._emitChanged()));
    }

    _emitChanged() {
        this._impl?.emit_signal('StatusAreaChanged', null);
    }

    _own() {
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, READY_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }
}

function init() {
    return new TestShell();
}
