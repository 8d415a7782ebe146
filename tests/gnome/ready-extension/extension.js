/* exported init */
// Owns a name on the session bus once the Shell has finished starting up: by then its D-Bus
// services answer and every extension enabled at login is enabled, so a test can wait on the
// name's NameOwnerChanged signal.

const { Gio } = imports.gi;
const Main = imports.ui.main;

const READY_NAME = 'io.github.pendulumware.TestShellReady';

class ReadyName {
    constructor() {
        this._name = 0;
        this._startup = 0;
    }

    enable() {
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
    }

    _own() {
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, READY_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }
}

function init() {
    return new ReadyName();
}
