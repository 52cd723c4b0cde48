/*
 * Asks for a message number in a modal input dialog whose editable list offers recent messages,
 * and returns the text as given, leaving its interpretation to the caller.
 */
#include "reprintprompt.h"

#include <QComboBox>
#include <QInputDialog>

namespace tablino {

std::optional<QString> askReprintNumber(QWidget* parent, const QList<ReprintChoice>& choices,
                                        const QString& offered) {
    QInputDialog prompt(parent);
    prompt.setWindowTitle(QStringLiteral("Ristampa messaggio"));
    prompt.setLabelText(QStringLiteral("Numero del messaggio da ristampare:"));
    QStringList labels;
    for (const ReprintChoice& choice : choices)
        labels << choice.label;
    prompt.setComboBoxItems(labels);
    prompt.setComboBoxEditable(true);
    // Looked up only now: QInputDialog creates its combo box when items are set.
    if (auto* field = prompt.findChild<QComboBox*>()) {
        // A typed number stays as typed: completing it to an offered line would reprint another message.
        field->setCompleter(nullptr);
        field->setInsertPolicy(QComboBox::NoInsert);
    }
    prompt.setTextValue(offered);
    // Cancelling gives nullopt, while accepting an emptied field gives an empty string.
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    return prompt.textValue();
}

} // namespace tablino
