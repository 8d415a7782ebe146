/* exported init */
// Owns a name on the session bus once the Shell has finished starting up: by then its D-Bus
// services answer and every extension enabled at login is enabled, so a test can wait on the
// name's NameOwnerChanged signal.
//
// It also lets the tests see and use the top bar as a user would: which rows the program's
// indicator shows, choosing one, a signal each time an indicator comes, goes, or is shown or
// hidden, and switching the keyboard layout; every window's process, title, focus, minimised state
// and workspace, with a signal as windows come and are renamed, and the process and title of each
// window that takes the focus; activating, minimising and moving a window by its title as the
// Shell's own window switcher and menus do; and a signal for each accelerator the Shell grabs,
// whoever asks. The program's own extension tells these to
// the program alone.

const { Clutter, Gio, GLib } = imports.gi;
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
    <method name="WindowTitles">
      <arg name="windows" type="a(isbbi)" direction="out"/>
      <arg name="activeWorkspace" type="i" direction="out"/>
    </method>
    <method name="ActivateWindowTitled">
      <arg name="title" type="s" direction="in"/>
      <arg name="found" type="b" direction="out"/>
    </method>
    <method name="MinimizeWindowTitled">
      <arg name="title" type="s" direction="in"/>
      <arg name="found" type="b" direction="out"/>
    </method>
    <method name="MoveWindowTitledToWorkspace">
      <arg name="title" type="s" direction="in"/>
      <arg name="workspace" type="i" direction="in"/>
      <arg name="moved" type="b" direction="out"/>
    </method>
    <method name="SeatHasKeyboard">
      <arg name="present" type="b" direction="out"/>
    </method>
    <method name="SetLocked">
      <arg name="locked" type="b" direction="in"/>
    </method>
    <method name="CloseWindowsOf">
      <arg name="pid" type="i" direction="in"/>
      <arg name="closed" type="u" direction="out"/>
    </method>
    <signal name="StatusAreaChanged"/>
    <signal name="SeatDevicesChanged"/>
    <signal name="WindowsChanged"/>
    <signal name="FocusChanged">
      <arg name="pid" type="i"/>
      <arg name="title" type="s"/>
    </signal>
    <signal name="AcceleratorGrabbed">
      <arg name="accelerator" type="s"/>
      <arg name="action" type="u"/>
    </signal>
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
        this._watchWindows();
        this._announceGrabs();
        this._watchSeat();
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
        global.display.disconnect(this._windowCreated);
        global.display.disconnect(this._focusChanged);
        for (const [window, handler] of this._titleHandlers)
            window.disconnect(handler);
        this._titleHandlers.clear();
        delete global.display.grab_accelerator;
        for (const handler of this._seatHandlers)
            this._seat.disconnect(handler);
        this._seatHandlers = [];
        this._impl.unexport();
        this._impl = null;
    }

    // Every window the Shell has, on every workspace: process, title, whether it has the
    // keyboard focus, whether it is minimised, and its workspace (-1 on all of them); and the
    // workspace shown.
    WindowTitles() {
        const focused = global.display.focus_window;
        const windows = global.display.list_all_windows().map(window => [
            window.get_pid(),
            window.get_title() ?? '',
            window === focused,
            window.minimized,
            window.is_on_all_workspaces() ? -1 : window.get_workspace()?.index() ?? -1,
        ]);
        return new GLib.Variant('(a(isbbi)i)',
            [windows, global.workspace_manager.get_active_workspace_index()]);
    }

    _windowTitled(title) {
        return global.display.list_all_windows().find(window => window.get_title() === title);
    }

    // As the Shell's window switcher does.
    ActivateWindowTitled(title) {
        const window = this._windowTitled(title);
        if (window)
            Main.activateWindow(window, global.display.get_current_time_roundtrip());
        return window !== undefined;
    }

    // As the window menu's Minimize does.
    MinimizeWindowTitled(title) {
        const window = this._windowTitled(title);
        window?.minimize();
        return window !== undefined;
    }

    // As the window menu's Move to Workspace does; the workspace shown stays.
    MoveWindowTitledToWorkspace(title, workspace) {
        const window = this._windowTitled(title);
        if (!window || workspace >= global.workspace_manager.n_workspaces)
            return false;
        window.change_workspace_by_index(workspace, false);
        return true;
    }

    // Whether the seat has a keyboard: the Shell's Wayland seat offers its clients one from then
    // on (a remote-desktop session adds one with its first key press).
    SeatHasKeyboard() {
        const keyboard = this._seat.list_devices()
            .some(device => device.get_device_type() === Clutter.InputDeviceType.KEYBOARD_DEVICE);
        return new GLib.Variant('(b)', [keyboard]);
    }

    _watchSeat() {
        this._seat = Clutter.get_default_backend().get_default_seat();
        this._seatHandlers = ['device-added', 'device-removed'].map(name =>
            this._seat.connect(name, () => this._emit('SeatDevicesChanged')));
    }

    // Enters or leaves the session mode of the lock screen as the screen shield does when it
    // locks and unlocks: the Shell disables the extensions that do not run there, and enables
    // them again. (A headless Shell has no screen shield: it needs the display manager.)
    SetLocked(locked) {
        if (locked && Main.sessionMode.currentMode !== 'unlock-dialog')
            Main.sessionMode.pushMode('unlock-dialog');
        else if (!locked && Main.sessionMode.currentMode === 'unlock-dialog')
            Main.sessionMode.popMode('unlock-dialog');
    }

    // Asks each window of the process to close, as its close button does.
    CloseWindowsOf(pid) {
        const windows = global.display.list_all_windows().filter(w => w.get_pid() === pid);
        for (const window of windows)
            window.delete(global.get_current_time());
        return windows.length;
    }

    _watchWindows() {
        this._titleHandlers = new Map();
        const watch = window => {
            this._titleHandlers.set(window,
                window.connect('notify::title', () => this._emit('WindowsChanged')));
            window.connect('unmanaged', () => {
                this._titleHandlers.delete(window);
                this._emit('WindowsChanged');
            });
        };
        for (const window of global.display.list_all_windows())
            watch(window);
        this._windowCreated = global.display.connect('window-created', (display, window) => {
            watch(window);
            this._emit('WindowsChanged');
        });
        this._focusChanged = global.display.connect('notify::focus-window', () => {
            const focused = global.display.focus_window;
            this._impl?.emit_signal('FocusChanged', new GLib.Variant('(is)',
                [focused?.get_pid() ?? 0, focused?.get_title() ?? '']));
            this._emit('WindowsChanged');
        });
    }

    // The display's own grab_accelerator, called through this object's property while it is
    // there, so that a test can wait until a program has taken its hot key.
    _announceGrabs() {
        const display = global.display;
        const grab = Object.getPrototypeOf(display).grab_accelerator;
        display.grab_accelerator = (accelerator, flags) => {
            const action = grab.call(display, accelerator, flags);
            this._impl?.emit_signal('AcceleratorGrabbed',
                new GLib.Variant('(su)', [accelerator, action]));
            return action;
        };
    }

    _emit(name) {
        this._impl?.emit_signal(name, null);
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
        this._emit('StatusAreaChanged');
    }

    _own() {
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, READY_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }
}

function init() {
    return new TestShell();
}
