/*
 * Builds the network tool window and keeps its controls and the panel object in step in both
 * directions. User changes go from the control signals to the panel's setters; changes in the
 * panel come back through its change handler to showValues, which refreshes every control with
 * m_showing set so that the guarded signals are not sent back. A refresh that finds a lit port
 * also starts the timer that puts the lights out. The panel is held by reference and must outlive
 * the window, whose destructor still calls it.
 */
#include "views/panels/NetworkPortWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>

namespace tessarel {

namespace {

// Counted from the refresh that first finds a port lit, since later refreshes do not restart the
// timer.
constexpr int lightMilliseconds = 150;

// Button ids run from 0 in the order of the labels and go to the panel as the protocol value, so
// reordering the labels changes what is stored: "Text", "OSC", "OSC typed" give 0, 1, 2. The group
// belongs to the owner, the buttons to the box.
QButtonGroup* radioRow(QWidget* owner, QGroupBox* box, std::initializer_list<const char*> labels)
{
    auto* group = new QButtonGroup(owner);
    auto* row = new QHBoxLayout(box);
    int tag = 0;
    for (const char* label : labels) {
        auto* button = new QRadioButton(QString::fromUtf8(label), box);
        group->addButton(button, tag++);
        row->addWidget(button);
    }
    row->addStretch(1);
    return group;
}

// This computer, every interface, then each IPv4 address of this computer's
// interfaces that are up; the data of each entry is its address.
void fillListenAddresses(QComboBox* box)
{
    box->addItem(QObject::tr("This computer only (127.0.0.1)"), QStringLiteral("127.0.0.1"));
    box->addItem(QObject::tr("Every interface (0.0.0.0)"), QStringLiteral("0.0.0.0"));
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        // Loopback is left out because the first entry already offers this computer alone.
        if (!interface.flags().testFlag(QNetworkInterface::IsUp) || interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString address = entry.ip().toString();
            // The interface name is only in the text; the data stays the bare address, which is
            // what the panel receives and what showValues searches for.
            box->addItem(QStringLiteral("%1 (%2)").arg(address, interface.humanReadableName()), address);
        }
    }
}

// The radius of 5 makes a round light because the constructor fixes each label at 10 by 10.
void showLight(QLabel* light, bool on)
{
    light->setStyleSheet(on ? QStringLiteral("background: #3ad13a; border-radius: 5px;")
                            : QStringLiteral("background: #5a5a5a; border-radius: 5px;"));
}

}  // namespace

NetworkPortWindow::NetworkPortWindow(NetworkPortPanel& panel, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_panel(panel)
{
    setWindowTitle(tr("Network"));
    setObjectName(QStringLiteral("NetworkPortPanel"));
    auto* column = new QVBoxLayout(this);

    auto* ports = new QGroupBox(tr("Input ports"), this);
    auto* grid = new QGridLayout(ports);
    for (int32_t index = 0; index < NetworkPortPanel::portCount; ++index) {
        auto* port = new QCheckBox(QString::number(NetworkPortPanel::firstPort + index), ports);
        auto* light = new QLabel(ports);
        light->setFixedSize(10, 10);
        showLight(light, false);
        // Four ports to a row, each taking two grid columns, light then box: index 5 goes to row 1
        // with its light in column 2 and its box in column 3.
        const int row = index / 4;
        const int cell = (index % 4) * 2;
        grid->addWidget(light, row, cell);
        grid->addWidget(port, row, cell + 1);
        m_ports[static_cast<std::size_t>(index)] = port;
        m_lights[static_cast<std::size_t>(index)] = light;
        // The toggled signal also fires when showValues calls setChecked, hence the guard. The
        // index is captured by value because the loop variable is gone by the time the signal
        // comes.
        connect(port, &QCheckBox::toggled, this, [this, index](bool on) {
            if (!m_showing)
                m_panel.networkPortOnOff(index, on);
        });
    }
    column->addWidget(ports);

    auto* listen = new QGroupBox(tr("Listen on"), this);
    auto* listenColumn = new QVBoxLayout(listen);
    m_listenAddress = new QComboBox(listen);
    fillListenAddresses(m_listenAddress);
    m_listenWarning = new QLabel(tr("Other computers on the network can reach these ports: they can send commands "
                                    "and change open scores."),
        listen);
    m_listenWarning->setWordWrap(true);
    m_listenWarning->setStyleSheet(QStringLiteral("color: #b00000;"));
    listenColumn->addWidget(m_listenAddress);
    listenColumn->addWidget(m_listenWarning);
    column->addWidget(listen);
    connect(m_listenAddress, &QComboBox::activated, this, [this](int index) {
        if (m_showing)
            return;
        // The panel takes the address first; the refresh then shows or hides the warning by the
        // panel's own answer.
        m_panel.setListenAddress(m_listenAddress->itemData(index).toString().toStdString());
        showValues();
    });

    auto* input = new QGroupBox(tr("Input protocol"), this);
    m_input = radioRow(this, input, {"TCP text", "UDP OSC"});
    column->addWidget(input);
    auto* output = new QGroupBox(tr("Output messages"), this);
    m_output = radioRow(this, output, {"Text", "OSC", "OSC typed"});
    column->addWidget(output);
    // A click on a button emits idClicked but setChecked does not, so these two connections, and
    // the follower method's below, need no m_showing guard.
    connect(m_input, &QButtonGroup::idClicked, this, [this](int tag) { m_panel.setInputProtocol(tag); });
    connect(m_output, &QButtonGroup::idClicked, this, [this](int tag) { m_panel.setNetworkOutput(tag); });

    auto* follower = new QGroupBox(tr("Score follower"), this);
    auto* form = new QFormLayout(follower);
    auto* methods = new QWidget(follower);
    m_method = new QButtonGroup(this);
    auto* methodRow = new QHBoxLayout(methods);
    methodRow->setContentsMargins(0, 0, 0, 0);
    // Ids again follow the label order, 0 for "Gentle" to 3 for "Strict". The buttons are laid out
    // here because radioRow fills a whole group box, while these share one form row.
    int tag = 0;
    for (const char* label : {"Gentle", "Smooth", "Quick", "Strict"}) {
        auto* button = new QRadioButton(QString::fromUtf8(label), methods);
        m_method->addButton(button, tag++);
        methodRow->addWidget(button);
    }
    form->addRow(tr("Method"), methods);
    connect(m_method, &QButtonGroup::idClicked, this, [this](int method) { m_panel.setFollowMethod(method); });

    // Latency in thousandths of a beat, early or late.
    auto* latency = new QWidget(follower);
    auto* latencyRow = new QHBoxLayout(latency);
    latencyRow->setContentsMargins(0, 0, 0, 0);
    m_latencySlider = new QSlider(Qt::Horizontal, latency);
    m_latencySlider->setRange(-1000, 1000);
    m_latencyField = new QSpinBox(latency);
    m_latencyField->setRange(-1000, 1000);
    latencyRow->addWidget(m_latencySlider, 1);
    latencyRow->addWidget(m_latencyField);
    form->addRow(tr("Latency"), latency);
    // Slider and field edit the same latency; the second argument is true from the slider and
    // false from the field. The refresh afterwards moves the other control, whose own signal is
    // then ignored because m_showing is set.
    connect(m_latencySlider, &QSlider::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        m_panel.setLatency(value, true);
        showValues();
    });
    connect(m_latencyField, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        m_panel.setLatency(value, false);
        showValues();
    });
    m_jumps = new QSpinBox(follower);
    // A spin box clamps what it is given: a panel value of 1200 would show as 1000, and the panel
    // would keep 1200 because the change signal is ignored during a refresh.
    m_jumps->setRange(0, 1000);
    m_errors = new QSpinBox(follower);
    m_errors->setRange(0, 1000);
    m_minTracking = new QDoubleSpinBox(follower);
    m_minTracking->setRange(0.0, 10.0);
    // The box rounds to two decimals, so a finer value from the panel is shown rounded but not
    // written back.
    m_minTracking->setDecimals(2);
    m_minTracking->setSingleStep(0.05);
    m_minTracking->setSuffix(tr(" s"));
    form->addRow(tr("Event jumps"), m_jumps);
    form->addRow(tr("Event errors"), m_errors);
    form->addRow(tr("Least tracking time"), m_minTracking);
    connect(m_jumps, &QSpinBox::valueChanged, this, [this](int jumps) {
        if (!m_showing)
            m_panel.setEventJumps(jumps);
    });
    connect(m_errors, &QSpinBox::valueChanged, this, [this](int errors) {
        if (!m_showing)
            m_panel.setEventErrors(errors);
    });
    connect(m_minTracking, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        if (!m_showing)
            m_panel.setMinTrackingTime(static_cast<float>(seconds));
    });
    column->addWidget(follower);

    auto* switches = new QHBoxLayout;
    m_monitor = new QCheckBox(tr("Activity monitor"), this);
    m_beatData = new QCheckBox(tr("Send beat data"), this);
    m_allNotesOff = new QPushButton(tr("All Notes Off"), this);
    switches->addWidget(m_monitor);
    switches->addWidget(m_beatData);
    switches->addStretch(1);
    switches->addWidget(m_allNotesOff);
    column->addLayout(switches);
    connect(m_monitor, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_panel.showNetworkActivity(on);
    });
    connect(m_beatData, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_panel.setSendBeatData(on);
    });
    connect(m_allNotesOff, &QPushButton::clicked, this, [this] { m_panel.allNotesOff(); });

    m_lightsOff = new QTimer(this);
    m_lightsOff->setSingleShot(true);
    m_lightsOff->setInterval(lightMilliseconds);
    // The flags are cleared before the refresh; otherwise showValues would find a port still lit
    // and start the timer again.
    connect(m_lightsOff, &QTimer::timeout, this, [this] {
        for (int32_t index = 0; index < NetworkPortPanel::portCount; ++index)
            m_panel.setPortFlashing(index, false);
        showValues();
    });

    m_panel.load();
    // Set only now that every control and the timer exist, because showValues uses them all
    // without a null check.
    m_panel.setChangeHandler([this] { showValues(); });
    showValues();
}

NetworkPortWindow::~NetworkPortWindow()
{
    // The handler captures this window, so it is emptied here; a later change in the panel would
    // otherwise call into a destroyed object.
    m_panel.setChangeHandler({});
}

void NetworkPortWindow::showValues()
{
    // Every setter below must stay between this line and the one that clears the flag, or its
    // change signal would write the shown value back to the panel.
    m_showing = true;
    bool lit = false;
    for (int32_t index = 0; index < NetworkPortPanel::portCount; ++index) {
        m_ports[static_cast<std::size_t>(index)]->setChecked(m_panel.networkPanelPortsOutlet(index));
        const bool flashing = m_panel.networkFlashOutlet(index);
        showLight(m_lights[static_cast<std::size_t>(index)], flashing);
        lit = lit || flashing;
    }
    // Any value other than 0 selects the second button.
    if (QAbstractButton* button = m_input->button(m_panel.networkInputProtocolOutlet() != 0 ? 1 : 0))
        button->setChecked(true);
    // An id without a button gives null, and the selection stays as it was.
    if (QAbstractButton* button = m_output->button(m_panel.messageProtocol()))
        button->setChecked(true);
    if (QAbstractButton* button = m_method->button(m_panel.followMethodOutlet()))
        button->setChecked(true);
    m_latencySlider->setValue(m_panel.latencySlider());
    m_latencyField->setValue(m_panel.latencyOutlet());
    m_jumps->setValue(m_panel.eventJumpsOutlet());
    m_errors->setValue(m_panel.eventErrorsOutlet());
    m_minTracking->setValue(static_cast<double>(m_panel.minTrackingTimeOutlet()));
    m_monitor->setChecked(m_panel.monitorOutlet());
    m_beatData->setChecked(m_panel.sendBeatDataOutlet());
    const QString address = QString::fromStdString(m_panel.listenAddress());
    // Searched by data, since an interface's entry shows its name as well as its address. An
    // address added below stays in the list, so the next refresh finds it and adds no duplicate.
    int shown = m_listenAddress->findData(address);
    if (shown < 0) {
        // A stored address no interface has now: shown as it is.
        m_listenAddress->addItem(address, address);
        shown = m_listenAddress->count() - 1;
    }
    // Setting the index from code does not emit activated, so the panel is not given the address
    // again.
    m_listenAddress->setCurrentIndex(shown);
    m_listenWarning->setVisible(m_panel.listenWarning());
    m_showing = false;
    // A running timer is left alone. With ports lit at 0 ms and another message at 100 ms, the
    // lights still go out at about 150 ms; restarting it each time would keep them on under steady
    // traffic.
    if (lit && !m_lightsOff->isActive())
        m_lightsOff->start();
}

}  // namespace tessarel
