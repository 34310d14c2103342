// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/ui/TableDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Services.h"
#include "platform/Text.h"
#include "table/ui/TableSession.h"
#include "table/ui/TableTemplate.h"
#include "text/Translate.h"

// Fills the table window, turns its fields into a seat for the session and shows how the session
// stands. An invitation, pasted or typed, is parsed and spread over the join fields; OnJoin reads
// those fields back, has them checked as an invitation and hands them to CTableSession::Join.
// Hosting starts from the lower fields and ends by copying the game master's seat up into the join
// fields. The window keeps no state of its own beyond its controls: ShowState redraws from the
// session, after each action and whenever the session emits Changed.
CTableDlg::CTableDlg(CTableSession& session, QWidget* parent)
    : CDialog(TableTemplate(), parent), m_session(session) {
    // IDD_TABLE as text: a new number there needs a change here too.
    setObjectName(QStringLiteral("210"));
}

void CTableDlg::BindMessages() {
    OnClicked(IDC_TABLE_PASTE, &CTableDlg::OnPaste);
    OnClicked(IDC_TABLE_JOIN, &CTableDlg::OnJoin);
    OnClicked(IDC_TABLE_LEAVE, &CTableDlg::OnLeave);
    OnClicked(IDC_TABLE_HOST_START, &CTableDlg::OnHost);
    OnClicked(IDC_TABLE_INVITE, &CTableDlg::OnInvite);
}

bool CTableDlg::OnInitDialog() {
    // The defaults are written before the seat is looked up, so that a known seat can write over
    // them.
    CDialog::OnInitDialog();
    Item<QLineEdit>(IDC_TABLE_KEY)->setEchoMode(QLineEdit::Password);
    Item<QLineEdit>(IDC_TABLE_PORT)->setText(QString::number(kDefaultTablePort));
    Item<QLineEdit>(IDC_TABLE_HOST_PORT)->setText(QString::number(kDefaultTablePort));
    Item<QLineEdit>(IDC_TABLE_ADDRESS)->setText(QStringLiteral("0.0.0.0"));
    Item<QLineEdit>(IDC_TABLE_HOST_NAME)->setText(QStringLiteral("table"));
    Item<QCheckBox>(IDC_TABLE_TLS)->setChecked(true);
    // At a table the live seat is shown and the keyring is not asked; otherwise Remembered() may
    // wait for it a few seconds. With nothing remembered the defaults above stay.
    const auto seat = m_session.Joined() ? std::optional<KeptTable>(m_session.Seat())
                                         : CTableSession::Remembered();
    if (seat) {
        const TableInvitation& inv = seat->invitation;
        Item<QLineEdit>(IDC_TABLE_HOST)->setText(ToQt(inv.host));
        Item<QLineEdit>(IDC_TABLE_PORT)->setText(QString::number(inv.port));
        Item<QLineEdit>(IDC_TABLE_NAME)->setText(ToQt(inv.table));
        Item<QLineEdit>(IDC_TABLE_PLAYER)->setText(ToQt(inv.player));
        Item<QLineEdit>(IDC_TABLE_KEY)->setText(ToQt(inv.key));
        Item<QCheckBox>(IDC_TABLE_TLS)->setChecked(seat->tls);
        Item<QLineEdit>(IDC_TABLE_CA)->setText(ToQt(seat->caFile));
    }
    connect(&m_session, &CTableSession::Changed, this, &CTableDlg::ShowState);
    // A pasted invitation fills the parts as it is typed in.
    connect(Item<QLineEdit>(IDC_TABLE_INVITATION), &QLineEdit::textChanged, this,
            [this] { SpreadInvitation(true); });
    ShowState();
    return true;
}

// The state line is put together at run time, so it has to be built again in the new language.
void CTableDlg::Retranslate() {
    CDialog::Retranslate();
    ShowState();
}

void CTableDlg::ShowState() {
    std::string text = m_session.StateText();
    if (text.empty()) text = _("Not at a table: rolls stay on this computer.");
    // Each gap is closed with a full stop: the text "A" with the gaps "x" and "y" becomes "A x.
    // y."
    for (const std::string& gap : m_session.GapTexts()) text += " " + gap + ".";
    Item<QLabel>(IDC_TABLE_STATE)->setText(ToQt(text));
    // Leaving needs a client, inviting needs a running broker: a player at another computer's
    // table can leave but not invite.
    Item<QPushButton>(IDC_TABLE_LEAVE)->setEnabled(m_session.Joined());
    const bool hosting = m_session.Hosting();
    Item<QPushButton>(IDC_TABLE_INVITE)->setEnabled(hosting);
    Item<QLineEdit>(IDC_TABLE_INVITEE)->setEnabled(hosting);
}

void CTableDlg::Refuse(const std::string& text) {
    AfxMessageBox(this, Prompt{text, {}, BoxIcon::Stop, BoxButtons::Ok, BoxKind::Note});
}

// False means the text did not parse; the parts are then untouched, as they are written after the
// parse. An empty line counts as true, the parts having been typed by hand. `quiet` serves typing,
// where a half-written invitation would raise a box at each letter.
bool CTableDlg::SpreadInvitation(bool quiet) {
    const std::string text = FromQt(Item<QLineEdit>(IDC_TABLE_INVITATION)->text().trimmed());
    if (text.empty()) return true;
    std::string error;
    const auto inv = ParseInvitation(text, error);
    if (!inv) {
        if (!quiet) Refuse(Fill(_("This is not an invitation: %1."), {error}));
        return false;
    }
    Item<QLineEdit>(IDC_TABLE_HOST)->setText(ToQt(inv->host));
    Item<QLineEdit>(IDC_TABLE_PORT)->setText(QString::number(inv->port));
    Item<QLineEdit>(IDC_TABLE_NAME)->setText(ToQt(inv->table));
    Item<QLineEdit>(IDC_TABLE_PLAYER)->setText(ToQt(inv->player));
    Item<QLineEdit>(IDC_TABLE_KEY)->setText(ToQt(inv->key));
    // The TLS box follows from the host alone; the CA file stays as it was.
    Item<QCheckBox>(IDC_TABLE_TLS)->setChecked(DefaultTls(inv->host));
    return true;
}

void CTableDlg::OnPaste() {
    Item<QLineEdit>(IDC_TABLE_INVITATION)->setText(QApplication::clipboard()->text().trimmed());
    // setText has already spread a changed text quietly; this call tells the user of a bad one,
    // and fills the parts again when the same text is pasted twice.
    SpreadInvitation(false);
}

void CTableDlg::OnJoin() {
    // While the invitation line holds text, its values replace the parts before they are read
    // below.
    if (!SpreadInvitation(false)) return;
    KeptTable seat;
    seat.invitation.host = FromQt(Item<QLineEdit>(IDC_TABLE_HOST)->text().trimmed());
    seat.invitation.port = Item<QLineEdit>(IDC_TABLE_PORT)->text().toInt();
    seat.invitation.table = FromQt(Item<QLineEdit>(IDC_TABLE_NAME)->text().trimmed());
    seat.invitation.player = FromQt(Item<QLineEdit>(IDC_TABLE_PLAYER)->text().trimmed());
    seat.invitation.key = FromQt(Item<QLineEdit>(IDC_TABLE_KEY)->text().trimmed());
    seat.tls = Item<QCheckBox>(IDC_TABLE_TLS)->isChecked();
    seat.caFile = FromQt(Item<QLineEdit>(IDC_TABLE_CA)->text().trimmed());
    // The typed parts must make an invitation as strict as a pasted one.
    std::string error;
    if (!ParseInvitation(FormatInvitation(seat.invitation), error)) {
        Refuse(Fill(_("The table cannot be joined: %1."), {error}));
        return;
    }
    // Joining again under the same player name while hosting keeps the game master's role; another
    // name gives a player's seat. Seat() is read here because Join() replaces it.
    seat.gameMaster = m_session.Hosting() &&
                      seat.invitation.player == m_session.Seat().invitation.player &&
                      m_session.Seat().gameMaster;
    if (!m_session.Join(seat, error)) Refuse(Fill(_("The table cannot be joined: %1."), {error}));
    ShowState();
}

void CTableDlg::OnLeave() {
    m_session.Leave();
    ShowState();
}

void CTableDlg::OnHost() {
    // Asked before Host(), whose first step is to leave: without a broker the present table is
    // kept.
    if (CTableHost::FindBroker().empty()) {
        Refuse(_("mosquitto is not installed: install the package mosquitto to host a table"));
        return;
    }
    TableHostSettings settings;
    settings.address = FromQt(Item<QLineEdit>(IDC_TABLE_ADDRESS)->text().trimmed());
    settings.port = Item<QLineEdit>(IDC_TABLE_HOST_PORT)->text().toInt();
    settings.table = FromQt(Item<QLineEdit>(IDC_TABLE_HOST_NAME)->text().trimmed());
    std::string error;
    if (!m_session.Host(settings, error)) {
        Refuse(Fill(_("The table cannot be hosted: %1."), {error}));
        // Host() has left the former table by now, so the buttons must be set anew.
        ShowState();
        return;
    }
    const TableInvitation& gm = m_session.Seat().invitation;
    Item<QLineEdit>(IDC_TABLE_HOST)->setText(ToQt(gm.host));
    Item<QLineEdit>(IDC_TABLE_PORT)->setText(QString::number(gm.port));
    Item<QLineEdit>(IDC_TABLE_NAME)->setText(ToQt(gm.table));
    Item<QLineEdit>(IDC_TABLE_PLAYER)->setText(ToQt(gm.player));
    Item<QLineEdit>(IDC_TABLE_KEY)->setText(ToQt(gm.key));
    Item<QCheckBox>(IDC_TABLE_TLS)->setChecked(m_session.Seat().tls);
    ShowState();
}

void CTableDlg::OnInvite() {
    const std::string player = FromQt(Item<QLineEdit>(IDC_TABLE_INVITEE)->text().trimmed());
    std::string error;
    const std::string address = FromQt(Item<QLineEdit>(IDC_TABLE_ADDRESS)->text().trimmed());
    // The wildcard address tells the broker where to listen but gives a player nothing to connect
    // to, so this computer's name goes into the invitation instead.
    const std::string host = address == "0.0.0.0" || address.empty() ? ThisHostName() : address;
    const auto inv = m_session.Invite(player, host, error);
    if (!inv) {
        Refuse(Fill(_("No invitation made: %1."), {error}));
        return;
    }
    const QString text = ToQt(FormatInvitation(*inv));
    Item<QLineEdit>(IDC_TABLE_INVITE_TEXT)->setText(text);
    Item<QLineEdit>(IDC_TABLE_INVITE_TEXT)->selectAll();
    QApplication::clipboard()->setText(text);
}
